"""What Orca, the screen reader, says while the operator walks the connection dialog and the
counter settings with the keyboard. Orca runs on the test's own desktop with settings of its
own and writes every utterance to its debug file ("SPEECH OUTPUT: '...'") before it would hand
it to a speech server, so no speech server is needed. The program given (accessible_bus_windows)
shows the windows; the keys go to the X server (xdotool) as the operator's do.

Each step below is a key or a command to the program and every word Orca says after it, in
order. After each step the reader presses Ctrl, which Orca echoes as "left control ": what Orca
says between two of these is what the step made it say, so a word said twice, or said late, is
caught by this step or by the next one.

Usage: orca_speech.py PROGRAM, on a desktop with an accessibility bus (accessible_bus.sh).
"""

import collections
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import tty

from accessible_bus import PATIENCE, Failure, Program, Unreachable, obey

MARK = "left control "
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*[\[{]")

# keys: what xdotool presses, or None; command: what the program is told, or None; said: Orca's
# words of lists and keys after it, or None where they are not checked.
Step = collections.namedtuple("Step", "what keys command said")

# The items of the lists walked, and the rows of the grid. How Orca speaks an edit or a button
# is not this test's matter, and it tells of an edit left behind in no fixed order (its text
# selected, or no longer), so only words of lists and echoed keys are compared.
LIST_ITEMS = {f"{baud} Bd" for baud in (600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200)}
LIST_ITEMS |= {"Standardní COMx   (protokol Norlink-2)", "ISA karta Ostra-B   (protokol Norlink-2)",
               "PCI karta Ostra-C   (protokol Norlink-2)",
               "USB konvertor Ostra-D   (protokol Norlink-2)",
               "LAN konvertor Ostra-E   (protokol Norlink-2)",
               "Standardní COMx   (protokol Modbus RTU)", "PCI karta Ostra-G   (protokol Norlink-2)"}
LIST_ITEMS |= {"sestupná", "náběžná"} | {f"Vstup {k}" for k in range(8)}


def of_lists_and_keys(word):
    return (word.endswith(" ") or "combo box" in word or word.startswith("List with")
            or word.removesuffix(".") in LIST_ITEMS)


# On a record in its defaults: COM port, 9600 Bd; the focus starts in the module address.
CONNECTION = [
    Step("Tab to the port number", "Tab", None, None),
    Step("Tab to the speed list", "Tab", None,
         ["tab ", "Komunikační rychlost combo box.", "9600 Bd."]),
    Step("Down on the closed list", "Down", None, ["19200 Bd"]),
    Step("Up on the closed list", "Up", None, ["9600 Bd"]),
    Step("End on the closed list", "End", None, ["115200 Bd"]),
    Step("a letter typed on the closed list", "4", None, ["4 ", "4800 Bd"]),
    Step("Alt+3 on the speed list", "alt+3", None, ["left alt ", "3 "]),
    Step("the interface list focused", None, "focus ComboBox2",
         ["Komunikační rozhraní combo box.", "Standardní COMx   (protokol Norlink-2)"]),
    Step("Alt+P on the interface list", "alt+p", None, ["left alt ", "p "]),
    Step("back on the speed list", None, "focus ComboBox1",
         ["Komunikační rychlost combo box.", "4800 Bd."]),
    Step("the list opened", "alt+Down", None, ["left alt ", "List with 9 items."]),
    Step("Down in the open list", "Down", None, ["9600 Bd."]),
    Step("Return takes the item", "Return", None,
         ["return ", "Komunikační rychlost combo box.", "9600 Bd."]),
]

# The counter settings: the edge list of input 2, then Tab to that of input 3.
COUNTERS = [
    Step("a grid list focused", None, "focus ComboBox3",
         ["Aktivní hrana combo box.", "sestupná.", "Vstup 2."]),
    Step("Tab to the next row", "Tab", None,
         ["tab ", "Aktivní hrana combo box.", "sestupná.", "Vstup 3."]),
    Step("Down on the grid list", "Down", None, ["náběžná"]),
]

WINDOWS = {"TFormPripojeni": CONNECTION, "TForm5": COUNTERS}


class Orca:
    """Orca with settings of its own, its debug file on a terminal so that it writes each line
    as it comes, and the utterances read off it as they come."""

    def __init__(self):
        self.prefs = tempfile.TemporaryDirectory()
        master, slave = os.openpty()
        tty.setraw(slave)  # no echo, no line ending changed
        # Kept open here too: a terminal whose every other end is closed reads as ended.
        self.master, self.slave = master, slave
        self.said = []
        self.lock = threading.Lock()
        self.process = subprocess.Popen(
            ["orca", "-u", self.prefs.name, f"--debug-file={os.ttyname(slave)}"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        threading.Thread(target=self._follow, daemon=True).start()

    def _follow(self):
        pending = b""
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:  # the terminal is closed
                return
            if not data:
                return
            lines = (pending + data).split(b"\n")
            pending = lines.pop()
            for line in lines:
                found = SPEECH.search(line.decode("utf-8", "replace"))
                if found:
                    with self.lock:
                        self.said.append(found.group(1))

    def heard(self, start=0):
        with self.lock:
            return self.said[start:]

    def wait(self, failure, probe):
        """Waits for probe() to hold; failure() words it when it never does."""
        deadline = time.monotonic() + PATIENCE
        while not probe():
            if self.process.poll() is not None:
                raise Unreachable("Orca ended")
            if time.monotonic() > deadline:
                raise Failure(failure())
            time.sleep(0.05)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.slave)
        os.close(self.master)
        self.prefs.cleanup()


def press(keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=True)


def contains_in_order(words, wanted):
    rest = iter(words)
    return all(word in rest for word in wanted)


def mark(orca, start):
    """Presses Ctrl and returns where its echo stands among Orca's words."""
    press("Control_L")
    orca.wait(lambda: f"Orca did not echo Ctrl; it said {orca.heard(start)}",
              lambda: MARK in orca.heard(start))
    return start + orca.heard(start).index(MARK) + 1


def take_step(program, orca, start, step):
    if step.command:
        obey(program, step.what, step.command)
    else:
        press(step.keys)
    if step.said is None:
        return settle(orca, start)
    orca.wait(lambda: f"{step.what}: Orca never said {step.said}; said {orca.heard(start)}",
              lambda: contains_in_order(orca.heard(start), step.said))
    end = mark(orca, start)
    said = [word for word in orca.heard(start)[:end - start - 1] if of_lists_and_keys(word)]
    if said != step.said:
        raise Failure(f"{step.what}: Orca said {said}, not {step.said}")
    return end


def settle(orca, start):
    """Marks until two marks come with nothing between them, and returns where the last one
    stands: what Orca had to say of the keys before is said. Orca echoes no key before it has a
    focus."""
    deadline = time.monotonic() + PATIENCE
    end = mark(orca, start)
    while True:
        start, end = end, mark(orca, end)
        if end == start + 1:
            return end
        if time.monotonic() > deadline:
            raise Failure(f"Orca does not fall silent: {orca.heard(start)}")


def walk(program, orca, class_name):
    # What Orca says as the window comes is its own; the steps start after it, once Orca has
    # the window's focus.
    shown = len(orca.heard())
    orca.wait(lambda: f"{class_name}: Orca said nothing of the window",
              lambda: len(orca.heard()) > shown)
    start = settle(orca, shown)
    failures = []
    for step in WINDOWS[class_name]:
        try:
            start = take_step(program, orca, start, step)
        except Failure as failure:
            failures.append(f"{class_name}: {failure}")
            start = settle(orca, len(orca.heard()))
    return failures


def main(path):
    orca = Orca()
    failures = []
    seen = []
    program = None
    try:
        orca.wait(lambda: "Orca did not start", lambda: "Screen reader on." in orca.heard())
        program = Program(path, "window:Pipojen1", "window:NastavAIN1")
        while (line := program.said()) is not None:
            class_name = line.removeprefix("window ").split("\t", 1)[0]
            seen.append(class_name)
            failures += walk(program, orca, class_name)
            program.tell("next")
    except Failure as failure:
        failures.append(str(failure))
        if program:
            program.process.kill()
    finally:
        orca.stop()
    if program:
        program.process.wait()
        if program.process.returncode != 0:
            failures.append(f"the program ended with {program.process.returncode}")
    failures += [f"{name}: never shown" for name in WINDOWS if name not in seen]
    for failure in failures:
        print("FAIL:", failure, flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
