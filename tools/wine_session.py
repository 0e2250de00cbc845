"""A Wine session of tools/wine-session.sh for the benchmarks written in Python: started, with its
environment (prefix, display) taken over by this process, and stopped."""
import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.join(ROOT, "tools/wine-session.sh")


def start_session(session, env=None):
    subprocess.run([SCRIPT, "start", session], env=env, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL)
    for line in open(os.path.join(session, "session.env")):
        if line.startswith("export "):
            key, value = line[7:].strip().split("=", 1)
            os.environ[key] = value.strip("'")


def stop_session(session):
    subprocess.run([SCRIPT, "stop", session], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
