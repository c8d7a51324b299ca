# SPDX-License-Identifier: MIT
# One benchmark program per file; a new one is added here.
set(VX_BENCH_PROGRAMS
    bench_engine
    bench_frmrelay
    bench_logdelete
    bench_logviewer
    bench_registry
    bench_start)
