// SPDX-License-Identifier: MIT
// A Qt plugin as a user could leave in a folder of their own, for the test that a privileged
// start never loads one: once loaded into a process it appends its kind to the file that
// VX_PLUGIN_MARKER names. It answers to "vxmarker" and implements nothing: Qt finds it no plugin
// of the kind it asked for and goes on without it.
#include <QObject>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void NoteLoaded() {
    const char* marker = std::getenv("VX_PLUGIN_MARKER");
    if (!marker) return;
    const int fd = ::open(marker, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const char* line = VX_MARKER_KIND "\n";
    [[maybe_unused]] const ssize_t n = ::write(fd, line, std::strlen(line));
    ::close(fd);
}

} // namespace

class MarkerPlugin : public QObject {
    Q_OBJECT
#if defined(VX_MARKER_platforms)
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE
                          "markerplugin.json")
#elif defined(VX_MARKER_platformthemes)
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformThemeFactoryInterface.5.1" FILE "markerplugin.json")
#else
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QGenericPluginFactoryInterface" FILE "markerplugin.json")
#endif
};

#include "markerplugin.moc"
