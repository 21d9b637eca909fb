#!/usr/bin/env python3
"""Holds every written account of how a run ends to the C++ that decides it.

- The run-time error codes are ErrorCode (run_error.hpp), each named by its meaning:
  the README's error table, the ERRORS section of both manual pages and the page's
  explanations (ERROR_MEANINGS in run-view.js) must give exactly those codes, the
  English ones opening with the enumerator's name as words.
- The page's outcome numbers (OUTCOMES in run-view.js) are run_program's RunOutcome.
- The status of a refused command line is usage_exit_status (command_line.hpp): the
  manual pages and the README must state that number.
- The break key ends the process by break_key_signal (terminal_signals.hpp): the manual
  pages and the README must name that signal with the status shells report for it.
- The status of a program that cannot run where it was started is refusal_exit_status
  (program_main.hpp): the manual pages (TERMINAL and EXIT STATUS), the README (its
  table of how a run ends and its limits) and the Windows guide must state it.

Usage: check_run_outcomes.py SOURCE_DIR
"""
import re
import signal
import sys
from pathlib import Path

root = Path(sys.argv[1])
problems = []

# The page's name for each outcome run_program returns.
PAGE_KIND = {'ended': 'end', 'broken': 'break', 'error_stop': 'error'}


def source(name):
    """The one file of that name under console/ or web/, wherever the folders put it."""
    found = [p for top in ('console', 'web') for p in (root / top).rglob(name) if 'node_modules' not in p.parts]
    if len(found) != 1:
        sys.exit(f'expected one {name} under console/ or web/, found {[str(p) for p in found]}')
    return found[0].read_text(encoding='utf-8')


def enum_values(text, name):
    block = re.search(r'enum\s+' + name + r'\b[^{]*\{(.*?)\};', text, re.S)
    if not block:
        sys.exit(f'enum {name} not found')
    values = {key: int(value) for key, value in re.findall(r'(\w+)\s*=\s*(-?\d+)', block.group(1))}
    if not values:
        sys.exit(f'enum {name} has no numbered enumerators')
    return values


def object_literal(text, name):
    block = re.search(r'const\s+' + name + r'\s*=\s*\{(.*?)\n\};', text, re.S)
    if not block:
        sys.exit(f'{name} not found in run-view.js')
    return block.group(1)


def same_codes(where, found, expected):
    if set(found) != set(expected):
        problems.append(f'{where} lists codes {sorted(found)}, the programs have {sorted(expected)}')


def opens_with_meaning(where, code, text, meaning):
    if not re.match(re.escape(meaning) + r'(?=$|[:;,.])', text):
        problems.append(f'{where}, code {code}: "{text}" does not open with its meaning "{meaning}"')


def man_section(page, title):
    section = re.search(r'^\.SH "?' + title + r'"?\n(.*?)(?=^\.SH |\Z)', page, re.S | re.M)
    if not section:
        sys.exit(f'no {title} section')
    return section.group(1)


meanings = {code: name.replace('_', ' ') for name, code in enum_values(source('run_error.hpp'), 'ErrorCode').items()}
usage_status = int(re.search(r'usage_exit_status\s*=\s*(\d+)', source('command_line.hpp')).group(1))
readme = (root / 'README.md').read_text(encoding='utf-8')

# The README's table of error codes.
lines = readme.splitlines()
header = '| Error | What it means |'
if header not in lines:
    problems.append(f'README.md has no table headed "{header}"')
else:
    rows = {}
    for line in lines[lines.index(header) + 2:]:
        if not line.startswith('|'):
            break
        code, text = (cell.strip() for cell in line.strip('|').split('|', 1))
        rows[int(code)] = text
    same_codes('README.md', rows, meanings)
    for code, text in rows.items():
        if code in meanings:
            opens_with_meaning('README.md', code, text, meanings[code])

refused = re.findall(r'argument is refused[^.]*exit status (\d+)', readme)
if not refused or any(int(status) != usage_status for status in refused):
    problems.append(f'README.md says a refused argument exits with {refused}, the programs with {usage_status}')

for name in ('arith.1', 'eisentest.1'):
    page = (root / 'man' / name).read_text(encoding='utf-8')
    entries = dict(re.findall(r'^\.TP\n\.B (\d+)\n(.*)$', man_section(page, 'ERRORS'), re.M))
    entries = {int(code): text for code, text in entries.items()}
    same_codes(f'man/{name} ERRORS', entries, meanings)
    for code, text in entries.items():
        if code in meanings:
            opens_with_meaning(f'man/{name} ERRORS', code, text, meanings[code])
    if f'{usage_status} for any other argument' not in man_section(page, 'EXIT STATUS'):
        problems.append(f'man/{name} EXIT STATUS does not give {usage_status} for any other argument')
    stated = re.findall(r'exit status (\d+)', man_section(page, 'OPTIONS'))
    if not stated or any(int(status) != usage_status for status in stated):
        problems.append(f'man/{name} OPTIONS gives the refusal status {stated}, the programs {usage_status}')

break_signal = re.search(r'break_key_signal\s*=\s*(SIG[A-Z]+)', source('terminal_signals.hpp')).group(1)
break_status = 128 + int(getattr(signal, break_signal))
for where, text in [('README.md', readme)] + [(f'man/{name}', (root / 'man' / name).read_text(encoding='utf-8'))
                                              for name in ('arith.1', 'eisentest.1')]:
    stated = re.findall(break_signal + r' \(status\s+(\d+)', text)
    if not stated or any(int(status) != break_status for status in stated):
        problems.append(f'{where} gives the break key {break_signal} with status {stated}, the programs {break_status}')

view = source('run-view.js')
explained = [int(code) for code in re.findall(r'^\s*(\d+):', object_literal(view, 'ERROR_MEANINGS'), re.M)]
same_codes('run-view.js ERROR_MEANINGS', explained, meanings)

outcomes = {name: value for name, value in enum_values(source('programs.cpp'), 'RunOutcome').items() if value >= 0}
if set(outcomes) != set(PAGE_KIND):
    problems.append(f'run_program has the outcomes {sorted(outcomes)}; this check knows {sorted(PAGE_KIND)}')
shown = {int(number): kind for number, kind in re.findall(r"^\s*(\d+):\s*\['(\w+)'", object_literal(view, 'OUTCOMES'), re.M)}
expected = {value: PAGE_KIND.get(name) for name, value in outcomes.items()}
if shown != expected:
    problems.append(f'run-view.js OUTCOMES reads {shown}; run_program returns {expected}')

# A refusal's status, wherever a refusal is told of.
refusal_status = int(re.search(r'refusal_exit_status\s*=\s*(\d+)', source('program_main.hpp')).group(1))


def states_refusal(where, found):
    if not found or any(int(status) != refusal_status for status in found):
        problems.append(f'{where} gives a refusal the status {found}, the programs {refusal_status}')


for name in ('arith.1', 'eisentest.1'):
    page = (root / 'man' / name).read_text(encoding='utf-8')
    states_refusal(f'man/{name} TERMINAL',
                   re.findall(r'one\s+line[^.]*?exits\s+with\s+status\s+(\d+)', man_section(page, 'TERMINAL')))
    states_refusal(f'man/{name} EXIT STATUS',
                   re.findall(r'^(\d+) when it cannot run', man_section(page, 'EXIT STATUS'), re.M))

outcome_header = '| How it ends | Exit status |'
if outcome_header not in lines:
    problems.append(f'README.md has no table headed "{outcome_header}"')
else:
    cannot_run = []
    for line in lines[lines.index(outcome_header) + 2:]:
        if not line.startswith('|'):
            break
        how, status = (cell.strip() for cell in line.strip('|').rsplit('|', 1))
        if 'cannot run' in how:
            cannot_run.append(status)
        if 'break key' in how and f'{break_signal} (status {break_status}' not in status:
            problems.append(f'README.md\'s table of how a run ends gives the break key "{status}"')
    states_refusal('README.md\'s table of how a run ends', cannot_run)
states_refusal('README.md', re.findall(r'prints one line[^.]*exits with status (\d+)', readme))

guide = (root / 'packaging' / 'windows' / 'README.txt').read_text(encoding='utf-8-sig')
states_refusal('packaging/windows/README.txt', re.findall(r'cannot run[^.]*exit status (\d+)', guide))

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
