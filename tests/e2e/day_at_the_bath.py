#!/usr/bin/python3
"""A day at the bath, end to end: the real program on a fresh demo
installation, on a virtual display of its own, driven only by keys.

    day_at_the_bath.py --program build/balnex --make-template build/make_template \
        --fixtures tests/fixtures/day_at_the_bath [--shots FOLDER] [--keep FOLDER]

The demo is made as on 2026.03.30 and the program runs on that date
(BALNEX_TEST_TODAY), so every date it proposes is known. On that day the
staff close the first half of March ("Elszámolás lezárása"), type two
prescriptions with their treatment days ("Vények rögzítése", the
occasions window and its calendar), and settle the second half ("TB
elszámolás", OK by its hot letter Alt+O). The settlement files in tbfelad
must equal, byte for byte, the fixtures composed by hand for that input,
and the error list must hold the demo's two cures that have not started.

The fixtures, field by field in the 400-character layout: Fej.txt is
QZ71, 02.00, county 12, code 3456, one volume, 7 records, 2026.03.16 to
2026.03.31, serial 1, VAT scope 00. Frg03401.txt holds, settled on
2026.03.31 for place 3000: serial 9 (Normatív, stamp 45678/01 as
104567801, TAJ 112233440, substitutable) with three baths 110111101 on
the 18th to 20th (1320.00 / 1320.00 / 840.00 / 480.00, title code 070)
and two massages 120120200 on the 23rd and 24th (2600.00 / 2600.00 /
1200.00 / 1400.00, code 050); serial 10 (Közgyógy with card 4455667788,
stamp 356789/02 as 135678902, specialist 654321 two months before) with
two weight baths 110112100 on the 25th and 27th (2150.00 / 2150.00 /
2150.00 / 0.00 and 467.00 extra, code 001).

Needs Xvfb, openbox (so that dialogs get the focus as on a desktop),
xdotool, and ImageMagick's import for the screenshots; scripts/setup
installs them. --shots saves a screenshot after every step; on a failure
one is always saved beside the kept demo folder.
"""
import argparse
import ctypes
import os
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TODAY = '2026.03.30'
WAIT = 20.0  # seconds for a window; generous, as ctest runs many tests at once

# The fields of a settlement line in the 400-character layout, to tell
# which field differs when a line does not match.
LINE_FIELDS = [
    ('FDAT', 8), ('BDAT', 8), ('KDAT', 8), ('ELSZDAT', 8), ('KHO', 3), ('KAKTHO', 3),
    ('KZARO', 1), ('ELSZKOD', 6), ('FORGHELY', 4), ('ORVOS', 18), ('ANTSZ', 9),
    ('PECSET', 9), ('NAPLO', 10), ('TTT', 9), ('FTTT', 9), ('EAN', 13), ('MUNKALAP', 18),
    ('GYARTAS', 18), ('FORGKOD', 2), ('TERMEKKOD', 1), ('JOGCIMKOD', 3), ('ENGSZAM', 25),
    ('MAGIOSZT', 2), ('AFA', 2), ('MENNY', 14), ('FAR', 12), ('TBAR', 12), ('TBFT', 12),
    ('TERIT', 12), ('KVAFT', 12), ('IGENYBE', 25), ('SZULDAT', 8), ('KGYSZAM', 13),
    ('BNO', 5), ('KORTORZS', 9), ('KORDOLG', 9), ('TRAZONV', 32), ('SZPECS', 6),
    ('SZJDAT', 2), ('SWAZON', 3), ('VCIKDAT', 1), ('HELY', 1), ('CITO', 1), ('FMENNY', 14)]
HEADER_FIELDS = [('OEPHIT', 4), ('SWVERZIO', 5), ('MEGYEKOD', 2), ('ELSZKOD', 4),
                 ('FLOPPYDB', 2), ('RECDB', 6), ('DATUM1', 8), ('DATUM2', 8),
                 ('BIZSORSZ', 10), ('AFAKOR', 2)]


class Failure(Exception):
    pass


def end_with_parent():
    # In the child: it is killed when this script ends, however it ends
    # (a timeout of ctest kills the script, not the sessions it started).
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def stop_on_signal(signum, frame):
    raise Failure(f'stopped by signal {signum}')


class Desk:
    """The virtual display with its window manager, the program, and the keys."""

    def __init__(self, program, folder, shots):
        self.program, self.folder, self.shots = program, folder, shots
        self.procs = []
        self.step_no = 0
        self.display = None
        self.env = None
        self.menu_id = None
        self.last_step = 'start'

    def start(self, work):
        for tool in ('Xvfb', 'xauth', 'openbox', 'xdotool'):
            if shutil.which(tool) is None:
                raise Failure(f'{tool} is missing (scripts/setup installs it)')
        # Only a client with the cookie reaches the display. The server takes
        # every cookie of its file, whatever display the entry names; the
        # client's entry names the display Xvfb chose.
        cookie = secrets.token_hex(16)
        server_auth = os.path.join(work, 'server.xauth')
        client_auth = os.path.join(work, 'client.xauth')
        for name in (server_auth, client_auth):
            open(name, 'w').close()
            os.chmod(name, 0o600)
        subprocess.run(['xauth', '-q', '-f', server_auth, 'add', ':0', '.', cookie], check=True)
        # Xvfb picks a free display itself and writes its number once it
        # takes connections.
        read_end, write_end = os.pipe()
        self._spawn(['Xvfb', '-displayfd', str(write_end), '-auth', server_auth,
                     '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
                    pass_fds=(write_end,))
        os.close(write_end)
        number = b''
        deadline = time.monotonic() + WAIT
        while not number.endswith(b'\n') and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            raise Failure('Xvfb did not start')
        self.display = ':' + number.strip().decode()
        subprocess.run(['xauth', '-q', '-f', client_auth, 'add', self.display, '.', cookie],
                       check=True)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith('QT_')}
        self.env.update(DISPLAY=self.display, QT_QPA_PLATFORM='xcb',
                        BALNEX_TEST_TODAY=TODAY, LANG='C.UTF-8')
        self.env['XAUTHORITY'] = client_auth
        self.env.pop('WAYLAND_DISPLAY', None)
        self._spawn(['openbox'], env=self.env)
        self._until(lambda: self._xdo('search', '--class', 'openbox'), 'openbox to start')
        with open(os.path.join(self.folder, 'balnex.log'), 'w') as log:
            self.balnex = self._spawn([self.program], cwd=self.folder, env=self.env, stderr=log)

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                os.killpg(p.pid, signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(p.pid, signal.SIGKILL)
                    p.wait()

    def _spawn(self, cmd, **kw):
        kw.setdefault('stdout', subprocess.DEVNULL)
        kw.setdefault('stderr', subprocess.DEVNULL)
        p = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, start_new_session=True,
                             preexec_fn=end_with_parent, **kw)
        self.procs.append(p)
        return p

    def _xdo(self, *args):
        r = subprocess.run(['xdotool', *args], env=self.env, capture_output=True, text=True)
        return r.stdout.strip()

    def _until(self, ready, what, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.balnex_ended():
                raise Failure(f'the program ended (exit code {self.balnex.returncode}) '
                              f'while waiting for {what}')
            value = ready()
            if value:
                return value
            time.sleep(0.05)
        raise Failure(f'after step {self.step_no} ({self.last_step}): no {what} within '
                      f'{timeout:.0f} s; windows: {self.titles()}, '
                      f'focus: {self.focused() if self.env else None}')

    def balnex_ended(self):
        return hasattr(self, 'balnex') and self.balnex.poll() is not None

    def titles(self):
        if not hasattr(self, 'balnex'):
            return []
        ids = self._xdo('search', '--onlyvisible', '--pid', str(self.balnex.pid), '--name', '.')
        return [self._xdo('getwindowname', i) for i in ids.split()]

    def focused(self):
        """The window with the keyboard focus: its id and its title."""
        wid = self._xdo('getwindowfocus')
        return wid, (self._xdo('getwindowname', wid) if wid else '')

    # What the user waits for before typing on: the window on top with the
    # keyboard focus, and a moment for it to settle.
    def wait_focus(self, title):
        self._until(lambda: self.focused()[1].startswith(title), f'window "{title}" with the focus')
        time.sleep(0.15)

    # The main menu is a window of its own titled "balnex", like the
    # message boxes with an empty title; its id tells them apart.
    def wait_menu(self):
        if self.menu_id is None:
            def first_menu():
                wid, title = self.focused()
                return wid if title == 'balnex' else None
            self.menu_id = self._until(first_menu, 'the main menu with the focus')
        else:
            self._until(lambda: self.focused()[0] == self.menu_id, 'the main menu with the focus')
        time.sleep(0.15)

    def wait_message(self):
        self._until(lambda: self.focused()[1] == 'balnex' and self.focused()[0] != self.menu_id,
                    'a message box with the focus')
        time.sleep(0.15)

    def wait_gone(self, title):
        self._until(lambda: not any(t.startswith(title) for t in self.titles()),
                    f'window "{title}" to close')

    def keys(self, *names):
        for name in names:
            self._xdo('key', '--clearmodifiers', '--delay', '30', name)

    def hot_letter(self, name):
        """A button's hot letter: the button clicks a tenth of a second
        later, so the keys that follow wait for it."""
        self.keys(name)
        time.sleep(0.5)

    def type(self, text):
        self._xdo('type', '--delay', '25', text)

    def step(self, label):
        """Lets the typed keys land, then records the step."""
        time.sleep(0.2)
        self.step_no += 1
        self.last_step = label
        if self.shots:
            self.screenshot(os.path.join(self.shots, f'{self.step_no:02d}-{label}.png'))

    def screenshot(self, path):
        if shutil.which('import') and self.display:
            subprocess.run(['import', '-window', 'root', path], env=self.env,
                           capture_output=True, check=False)


def close_the_last_period(d):
    d.wait_menu()
    d.keys('shift')  # ends the menu's opening animation, if it still runs
    d.keys('z')
    d.wait_focus('Elszámolás lezárása')  # proposes 2026.03.01 - 2026.03.15
    d.step('closing')
    d.keys('Return')  # OK has the focus
    d.wait_message()  # "Az elszámolás zárása megtörtént!"
    d.step('closed')
    d.keys('Return')
    d.wait_gone('Elszámolás lezárása')
    d.wait_menu()


def add_line(d, typed, service, count, calendar_keys, label):
    """A line by its service, typed as its code or as the start of its name
    (which the lookup completes), its counts, and its days in the calendar
    of the occasions window."""
    occasions = service + ' kezelési dátumok'
    d.hot_letter('alt+f')  # "Felvitel"
    d.step(f'{label}-felvitel')
    d.type(typed)
    d.keys('Tab')
    if not typed.isdigit():
        d.wait_focus('Keresés - Szolgáltatások')
        d.step(f'{label}-lookup')
        d.keys('Return')
        d.wait_focus('Vények rögzítése')
    d.type(str(count))  # "Felírt"
    d.keys('Tab', 'Tab')  # "Elvégzendő" takes the proposed count; the focus goes to "Felvitel"
    d.step(f'{label}-counts')
    d.hot_letter('alt+m')  # "Felvétel / módosítás"
    d.wait_focus(occasions)
    d.keys('Return')  # "Kezelési dátumok kijelölése" has the focus
    d.wait_focus('Dátum választás')
    d.keys(*calendar_keys)
    d.step(f'{label}-calendar')
    d.keys('Tab', 'space')  # "Kész"
    d.wait_message()  # "n kezelés rögzítve."
    d.keys('Return')
    d.wait_focus(occasions)
    d.step(f'{label}-occasions')
    d.keys('Return')  # the exit button has the focus
    d.wait_focus('Vények rögzítése')


def save_prescription(d, label):
    d.keys('Tab', 'Tab', 'Tab')  # "Legutóbbi", "Törlés", Save
    d.step(f'{label}-before-save')
    d.keys('Return')
    d.step(f'{label}-saved')  # the focus is on New again


def type_prescriptions(d):
    d.keys('r')
    d.wait_focus('Vények rögzítése')  # shows serial 8, the last of the demo
    d.step('forg')
    d.keys('Tab', 'Tab', 'Tab', 'Tab')  # First, Previous, Find, New
    d.keys('Return')
    d.step('a-new')
    # Serial 9: record date 2026.03.30 and place 3000 as the last one.
    d.keys('Tab', 'Tab')
    d.type('210704567824681313')  # five-digit stamp 45678
    d.keys('Tab', 'BackSpace', 'BackSpace')
    d.type('1')  # stamp suffix 01
    d.keys('Tab', 'Tab', 'Tab')  # continuation, title Normatív
    d.type('AB1234567')
    d.keys('Tab', 'Tab')  # country
    d.type('112233440')
    d.keys('Tab')
    d.type('19560412')
    d.keys('Tab')
    d.type('0316')  # after the year typed ahead
    d.keys('Tab')
    d.type('0318')
    d.keys('Tab', 'Tab')  # correction type
    d.type('M5450')
    d.keys('Return')
    d.type('GY00000201')
    d.keys('Tab', 'Tab', 'Tab')  # specialist's stamp and date
    d.type('i')  # substitutable
    d.keys('Tab', 'Tab')  # the deadline exemption, back to the record date
    d.step('a-header')
    # By its code: Wednesday 18th to Friday 20th from the redemption day.
    add_line(d, '110111101', 'Gyógyvizes kádfürdő', 3,
             ['Return', 'Right', 'Return', 'Right', 'Return'], 'a1')
    # By its name: Monday 23rd and Tuesday 24th, a week down and two days back.
    add_line(d, 'Orvosi', 'Orvosi gyógymasszázs', 2,
             ['Down', 'Left', 'Left', 'Return', 'Right', 'Return'], 'a2')
    save_prescription(d, 'a')

    d.keys('Return')  # New
    d.step('b-new')
    d.keys('Tab', 'Tab')
    d.type('210713567899753128')  # six-digit stamp 356789
    d.keys('Tab', 'BackSpace', 'BackSpace')
    d.type('2')
    d.keys('Tab', 'Tab', 'Down', 'Down', 'Tab')  # title Közgyógy
    d.type('4455667788')  # public-care card
    d.keys('Tab')
    d.type('CD7654321')
    d.keys('Tab', 'Tab')
    d.type('556677880')
    d.keys('Tab')
    d.type('19490923')
    d.keys('Tab')
    d.type('0320')
    d.keys('Tab')
    d.type('0323')
    d.keys('Tab', 'Tab')
    d.type('M1700')
    d.keys('Return')
    d.type('GY00000202')
    d.keys('Tab')
    d.type('654321')  # specialist's stamp
    d.keys('Tab')
    d.type('20260110')  # recommended two months before the prescription
    d.keys('Tab', 'Tab', 'Tab')  # not substitutable; the exemption; the record date
    d.step('b-header')
    # Wednesday 25th and Friday 27th from the redemption day, Monday 23rd.
    add_line(d, '110112100', 'Súlyfürdő', 2,
             ['Right', 'Right', 'Return', 'Right', 'Right', 'Return'], 'b1')
    save_prescription(d, 'b')
    d.keys('Escape')  # leaves the form
    d.wait_gone('Vények rögzítése')
    d.wait_menu()


def settle(d):
    d.keys('t')
    d.wait_focus('TB elszámolás')  # proposes 2026.03.16 - 2026.03.31, serial 1, a trial run
    d.step('tbelszam')
    d.hot_letter('alt+o')  # "&OK"
    d.wait_focus('Nyomtatási kép - TB elszámolás hibalista')
    d.step('error-list')
    d.keys('Escape')
    d.wait_focus('Nyomtatási kép - TB elszámolás összesítő')
    d.step('summary')
    d.keys('Escape')
    d.wait_gone('TB elszámolás')  # a trial run closes the window
    d.wait_menu()
    d.step('settled')


def field_diff(fields, want, got):
    out, at = [], 0
    for name, width in fields:
        w, g = want[at:at + width], got[at:at + width]
        if w != g:
            out.append(f'{name} (at {at + 1}): expected {w!r}, got {g!r}')
        at += width
    return '; '.join(out)


def compare(fixture, written, fields):
    want = open(fixture, 'rb').read()
    if not os.path.exists(written):
        raise Failure(f'{written} was not written')
    got = open(written, 'rb').read()
    if want == got:
        return
    wl, gl = want.split(b'\r\n'), got.split(b'\r\n')
    notes = [f'{os.path.basename(written)} differs from {fixture}: '
             f'{len(got)} bytes, {len(want)} expected']
    for n, (w, g) in enumerate(zip(wl, gl), 1):
        if w != g:
            notes.append(f'record {n}: ' + (field_diff(fields, w.decode('latin-1'),
                                                       g.decode('latin-1')) or repr(g)))
    raise Failure('\n'.join(notes))


def check_results(folder, fixtures):
    tb_path = os.path.join(folder, 'tbfelad')
    names = sorted(os.listdir(tb_path))
    if names != ['Fej.txt', 'Frg03401.txt']:
        raise Failure(f'tbfelad holds {names}')
    compare(os.path.join(fixtures, 'Fej.txt'), os.path.join(tb_path, 'Fej.txt'), HEADER_FIELDS)
    compare(os.path.join(fixtures, 'Frg03401.txt'), os.path.join(tb_path, 'Frg03401.txt'),
            LINE_FIELDS)
    import dbfread
    code = os.path.join(folder, 'D123456')
    errors = [(r['SORSZAM'].strip(), r['HIBA'], r['HIBAMEZO'].strip())
              for r in dbfread.DBF(os.path.join(code, 'tbhiba.dbf'), encoding='cp1250')]
    expected = [('7', 3, 'Kez.dátum 110111101'), ('8', 3, 'Kez.dátum 120120200')]
    if errors != expected:
        raise Failure(f'tbhiba holds {errors}, expected {expected}')
    ceg = next(iter(dbfread.DBF(os.path.join(code, 'ceg.dbf'), encoding='cp1250')))
    if str(ceg['TBZAR']) != '2026-03-15' or int(ceg['TBSORSZ']) != 0:
        raise Failure(f'ceg: tbzar {ceg["TBZAR"]}, tbsorsz {ceg["TBSORSZ"]} '
                      '(expected the closed 2026.03.15 and no serial stored by a trial run)')


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--program', required=True)
    ap.add_argument('--make-template', required=True)
    ap.add_argument('--fixtures', required=True)
    ap.add_argument('--shots', help='save a screenshot after every step into this folder')
    ap.add_argument('--keep', help='make the demo in this folder (must not exist) and keep it')
    a = ap.parse_args()
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, stop_on_signal)

    work = tempfile.mkdtemp(prefix='balnex-day-')
    folder = os.path.abspath(a.keep) if a.keep else os.path.join(work, 'demo')
    if a.shots:
        os.makedirs(a.shots, exist_ok=True)
    started = time.monotonic()
    made = subprocess.run([os.path.abspath(a.make_template), '--demo', folder, '--today', TODAY],
                          capture_output=True, text=True)
    if made.returncode != 0:
        print(made.stdout + made.stderr, file=sys.stderr)
        return 1
    desk = Desk(os.path.abspath(a.program), folder, a.shots)
    failed = None
    try:
        desk.start(work)
        close_the_last_period(desk)
        type_prescriptions(desk)
        settle(desk)
    except Failure as e:
        shot = os.path.join(a.shots or work, 'failure.png')
        desk.screenshot(shot)
        failed = Failure(f'{e}\n(screenshot: {shot}; the demo folder: {folder})')
    finally:
        desk.stop()
    try:
        if failed is None:
            check_results(folder, os.path.abspath(a.fixtures))
    except Failure as e:
        failed = Failure(f'{e}\n(the demo folder: {folder})')
    if failed is not None:
        log = os.path.join(folder, 'balnex.log')
        if os.path.exists(log):
            sys.stderr.write(open(log, errors='replace').read())
        print(f'FAIL: {failed}', file=sys.stderr)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print(f'day_at_the_bath: two prescriptions typed and settled, files as composed '
          f'({time.monotonic() - started:.1f} s)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
