#!/bin/sh
# Drives a running shell from outside through the session bus; docs/automation.md shows these
# lines and tests/automation/tst_shellbus runs them.
#   automation-examples.sh name       the shell's name (gdbus)
#   automation-examples.sh context    the running machine context's key, "" for none (gdbus)
#   automation-examples.sh state N    report machine state N, as a context does (gdbus)
#   automation-examples.sh python     name, context and ShellActive from Python (python3-dbus)
#   automation-examples.sh show       bring the shell to the front (gdbus)
#   automation-examples.sh exit       the teacher's request that the shell end (gdbus)
set -eu

bus=org.zelk.ZelkSetUp
path=/org/zelk/ZelkSetUp

case "${1:-}" in
name)
    gdbus call --session --dest $bus --object-path $path/Application \
        --method org.zelk.ZelkSetUp.Application.Name
    ;;
context)
    gdbus call --session --dest $bus --object-path $path/Application \
        --method org.zelk.ZelkSetUp.Application.GetCurrentContext
    ;;
state)
    gdbus call --session --dest $bus --object-path $path/MonitorMonitor \
        --method org.zelk.ZelkSetUp.MonitorMonitor.ProcessEvent 1 "<[int16 $2]>"
    ;;
python)
    "${PYTHON:-/usr/bin/python3}" - <<'PY'
import dbus

bus = dbus.SessionBus()
app = bus.get_object("org.zelk.ZelkSetUp", "/org/zelk/ZelkSetUp/Application")
application = dbus.Interface(app, "org.zelk.ZelkSetUp.Application")
print(application.Name())
print(application.GetCurrentContext())
teacher = bus.get_object("org.zelk.ZelkSetUp", "/org/zelk/ZelkSetUp/TeacherCallback")
print(bool(dbus.Interface(teacher, "org.zelk.ZelkSetUp.TeacherCallback").ShellActive()))
PY
    ;;
show)
    gdbus call --session --dest $bus --object-path $path/Application \
        --method org.zelk.ZelkSetUp.Application.ShowSelf
    ;;
exit)
    gdbus call --session --dest $bus --object-path $path/TeacherCallback \
        --method org.zelk.ZelkSetUp.TeacherCallback.TeacherExitRequest
    ;;
*)
    sed -n '2,10p' "$0" >&2
    exit 2
    ;;
esac
