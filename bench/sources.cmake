# One benchmark program per file; a new one is added here.
set(VX_BENCH_PROGRAMS
    bench_engine
    bench_frmrelay
    bench_registry)
