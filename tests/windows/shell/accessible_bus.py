"""What a screen reader hears of every window the main menu opens, read over AT-SPI as Orca
reads it: a list by the label that labels it ("labelled by"), its description, its name (the
item it shows) and its text, which must be that item, wholly selected, since Orca takes a list's
value from there; an edit by its name, its label, and by its text. The program given
(accessible_bus_windows) shows the windows one by one; the table below says what each must give.
Then every list moves on to its next item, which it must announce as a change of its name; Up
takes it back, announced once as new text; and a choice in its open list, with Return and then
with a click, must come as a change of name alone, since the open list was heard already.

Usage: accessible_bus.py PROGRAM, on a desktop with an accessibility bus (accessible_bus.sh).
"""

import collections
import os
import select
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# How long the reader waits for the program or the bus before it fails. Outcomes are
# asserted, never times: the wait only bounds a program that hangs.
PATIENCE = 30
NAME_CHANGE = "object:property-change:accessible-name"
TEXT_INSERT = "object:text-changed:insert"


class Failure(Exception):
    pass


class Unreachable(Failure):
    """Nothing more can be read: the program or the bus is gone."""


# A list of the table: the labels that label it, its description, the item it shows and the
# item after.
List = collections.namedtuple("List", "labels description item next_item")


def heard_list(labels, description, name, text):
    labels = " + ".join(f'"{label}"' for label in labels)
    return f'list {labels} ({description}): "{name}", text {text}'


def heard_edit(name, text):
    return f'edit "{name}": "{text}"'


def counter_fields():
    """The counter settings: a column heading and a row's input label each field."""
    edge = ("Aktivní hrana", "sestupná", "náběžná")
    filter_ = ("Filtr", "vypnut", "zapnut")
    reset = ("Čítače po zapnutí", "pokračovat v čítání", "vynulovat")
    run = ("Čítání po zapnutí", "povoleno", "stav před vypnutím")
    lists, edits = [], []
    for k in range(8):
        row = f"Vstup {k}"
        # A reader takes one label only: the row comes as the description.
        for heading, item, next_item in (edge, filter_, reset, run):
            lists.append(List([heading], row, item, next_item))
        # An edit speaks both as its name.
        edits += [(f"Impulsní číslo {row}", "1.000000000"),
                  (f"Interval výpočtu [s] {row}", "1")]
    return lists, edits


# Each window as it opens on a record in its defaults (COM port, eight counter inputs): its
# lists, and its edits as (name, text). A window not named here has neither.
WINDOWS = {
    "TFormPripojeni": (
        [List(["Komunikační rozhraní"], "", "Standardní COMx   (protokol Norlink-2)",
              "ISA karta Ostra-B   (protokol Norlink-2)"),
         List(["Komunikační rychlost"], "", "9600 Bd", "19200 Bd")],
        [("Adresa připojeného modulu", "1"), ("Číslo portu COMx", "1")]),
    "TForm12": (
        [List(["Komunikační protokol"], "", "Norlink-2", "Modbus RTU"),
         List(["Komunikační rychlost"], "", "9600 Bd", "19200 Bd"),
         List(["Parita"], "", "sudá", "lichá")],
        [("Adresa modulu", "1")]),
    "TForm5": counter_fields(),
    "TNastavCasZachyt": (
        [List(["Zachycení"], "", "externím pulsem (vstupy CNT3 resp. CNT7)",
              "časové, jednorázově k danému datu a času")],
        [("rok", "2000"), ("měsíc", "1"), ("den", "1"), ("hodina", "0"), ("minuta", "0"),
         ("sekunda", "0")]),
    # The input list stands in the group "Individuální nastavení", which is its label.
    "TForm6": (
        [List([" Individuální nastavení "], "", "Vstup 0", "Vstup 1")],
        [("Hodnota", "0")]),
}


def wholly_selected(text):
    """A list's text as it must be: the item, all of it selected."""
    return f'"{text}" wholly selected'


def expected(window, changed):
    lists, edits = WINDOWS.get(window, ([], []))
    heard = []
    for l in lists:
        item = l.next_item if changed else l.item
        heard.append(heard_list(l.labels, l.description, item, wholly_selected(item)))
    heard += [heard_edit(name, text) for name, text in edits]
    return sorted(heard)


def pump_bus():
    """Lets the bus's events in (name changes)."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(failure, probe, error=Failure):
    """probe()'s first true result, asked again while the bus's events come in."""
    deadline = time.monotonic() + PATIENCE
    while True:
        pump_bus()
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise error(failure)
        time.sleep(0.05)


def visible(accessible):
    return accessible.getState().contains(pyatspi.STATE_VISIBLE)


def labels_of(accessible):
    labels = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return labels


def fields(accessible):
    """The visible lists and edits under accessible, as (kind, accessible)."""
    for child in accessible:
        if not visible(child):
            continue
        role = child.getRole()
        if role == pyatspi.ROLE_COMBO_BOX:
            yield "list", child
        elif role == pyatspi.ROLE_TEXT:
            yield "edit", child
        else:
            yield from fields(child)


def text_of(list_):
    """A list's text as Orca reads its value, and whether all of it is selected."""
    try:
        text = list_.queryText()
    except NotImplementedError:
        return "none"
    whole = text.getText(0, -1)
    count = text.characterCount
    selected = [text.getSelection(i) for i in range(text.getNSelections())]
    if whole and selected == [(0, count)]:
        return wholly_selected(whole)
    return f'"{whole}" selected {selected}'


def heard(window):
    lines = []
    for kind, field in fields(window):
        if kind == "list":
            lines.append(heard_list(labels_of(field), field.description, field.name,
                                    text_of(field)))
        else:
            lines.append(heard_edit(field.name, field.queryText().getText(0, -1)))
    return sorted(lines)


def lists_of(window):
    return [field for kind, field in fields(window) if kind == "list"]


class Program:
    """The program's lines that start with "@" (its test log passes through) and its input."""

    def __init__(self, path, *args):
        self.process = subprocess.Popen([path, *args], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE)
        self.pending = b""

    def tell(self, line):
        try:
            self.process.stdin.write(line.encode() + b"\n")
            self.process.stdin.flush()
        except BrokenPipeError:
            raise Unreachable("the program ended before the reader")

    def said(self):
        """Its next "@" line, or None once it has ended."""
        deadline = time.monotonic() + PATIENCE
        out = self.process.stdout.fileno()
        while True:
            while b"\n" in self.pending:
                line, self.pending = self.pending.split(b"\n", 1)
                text = line.decode()
                if text.startswith("@"):
                    return text[1:]
                print(text, flush=True)
            left = deadline - time.monotonic()
            if left <= 0:
                raise Unreachable("the program said nothing more")
            if select.select([out], [], [], left)[0]:
                data = os.read(out, 65536)
                if not data:
                    return None
                self.pending += data


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app and app.get_process_id() == pid:
                return app
        except GLib.GError:
            continue  # gone meanwhile
    return None


def window_on_bus(pid, caption):
    app = application(pid)
    if not app:
        return None
    for window in app:
        if window.name == caption and visible(window):
            return window
    return None


def compare(what, expect, got):
    if expect != got:
        missing = [line for line in expect if line not in got]
        extra = [line for line in got if line not in expect]
        raise Failure(f"{what}: not heard {missing}; heard instead {extra}")


class Events:
    """The changes of name and the text insertions of the lists, in the order they came."""

    def __init__(self):
        self.seen = []  # (type, path, text)

    def listen(self, event):
        if event.type in (NAME_CHANGE, TEXT_INSERT):
            self.seen.append((event.type, event.source.path, event.any_data))

    def since(self, start, kind, list_):
        return [text for type_, path, text in self.seen[start:]
                if type_ == kind and path == list_.path]


def sync(lists):
    """Every event the program sent before now is in: its answers come after them."""
    for list_ in lists:
        list_.queryText().getText(0, -1)
    pump_bus()


def obey(program, class_name, line):
    program.tell(line)
    if program.said() != "done":
        raise Failure(f'{class_name}: the program did not do "{line}"')


def enabled(lists):
    return [l for l in lists if l.getState().contains(pyatspi.STATE_ENABLED)]


def items_heard(lists, item_of=None):
    """Each list's name and text: as the bus gives them, or as item_of says they must be."""
    if item_of:
        return sorted(f'"{item_of[l.path]}", text {wholly_selected(item_of[l.path])}'
                      for l in lists)
    return sorted(f'"{l.name}", text {text_of(l)}' for l in lists)


def announces(events, start, kind, lists, item_of):
    """Whether each list has sent an event of that kind with its item since start."""
    return all(item_of[l.path] in events.since(start, kind, l) for l in lists)


# What the keys of a command do to the lists: the command, its words, the event each list that
# changes must send, and whether that change is announced as new text too.
KeyStep = collections.namedtuple("KeyStep", "command what event new_text")
UP = KeyStep("up", "Up", TEXT_INSERT, True)
# A choice in the open list was heard there already.
POPUP_CHOICE = KeyStep("popup", "a choice in the open list", NAME_CHANGE, False)
POPUP_CLICK = KeyStep("click", "a click in the open list", NAME_CHANGE, False)


def by_keys(program, class_name, events, lists, step, before, after):
    """Runs the step, which takes each enabled list from its item in before to its item in
    after, and checks what every list shows then and the new texts it announced. Keys reach only
    the lists that are enabled, and a change of one may enable another, which waits for the next
    step. Returns each list's item."""
    active = enabled(lists)
    start = len(events.seen)
    obey(program, class_name, step.command)
    wait_for(f"{class_name}: not every list announced the item that {step.what} gave it",
             lambda: announces(events, start, step.event, active, after))
    sync(lists)
    now = {l.path: after[l.path] if l in active else before[l.path] for l in lists}
    compare(f"{class_name} after {step.what}", items_heard(lists, now), items_heard(lists))
    announced = {l.path: [now[l.path]] if step.new_text and l in active else [] for l in lists}
    compare(f"{class_name}: new text announced after {step.what}",
            sorted(f"{now[l.path]}: {announced[l.path]}" for l in lists),
            sorted(f"{now[l.path]}: {events.since(start, TEXT_INSERT, l)}" for l in lists))
    return now


def read_window(program, class_name, caption, events):
    window = wait_for(f'{class_name}: "{caption}" never came on the bus',
                      lambda: window_on_bus(program.process.pid, caption), Unreachable)
    compare(class_name, expected(class_name, False), heard(window))
    lists = lists_of(window)
    first = {l.path: l.name for l in lists}

    start = len(events.seen)
    obey(program, class_name, "change")
    compare(class_name + " after a change of item", expected(class_name, True), heard(window))
    following = {l.path: l.name for l in lists}
    wait_for(f"{class_name}: not every list announced its new item",
             lambda: announces(events, start, NAME_CHANGE, lists, following))

    back = by_keys(program, class_name, events, lists, UP, following, first)
    chosen = by_keys(program, class_name, events, lists, POPUP_CHOICE, back, following)
    by_keys(program, class_name, events, lists, POPUP_CLICK, chosen, first)


def main(path):
    events = Events()
    # Qt tells a list's change of item only to readers that listen for changes of value too,
    # as a screen reader does.
    pyatspi.Registry.registerEventListener(events.listen, NAME_CHANGE, TEXT_INSERT,
                                           "object:value-changed")
    program = Program(path)
    seen = []
    failures = []
    try:
        while (line := program.said()) is not None:
            class_name, caption = line.removeprefix("window ").split("\t", 1)
            seen.append(class_name)
            try:
                read_window(program, class_name, caption, events)
            except Unreachable:
                raise
            except Failure as failure:
                failures.append(str(failure))
            program.tell("next")
    except Unreachable as failure:
        failures.append(str(failure))
        program.process.kill()
    program.process.wait()
    failures += [f"{name}: never shown" for name in WINDOWS if name not in seen]
    if program.process.returncode != 0:
        failures.append(f"the program ended with {program.process.returncode}")
    for failure in failures:
        print("FAIL:", failure, flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
