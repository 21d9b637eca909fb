#!/usr/bin/env python3
"""Holds the packages docs/testing.md says ./test installs to the table that installs them.

The table is package_table in tools/packages.sh (groups, probe, package a row); ./test
installs the packages of the groups it gives ensure_tools (PACKAGE_GROUPS), the libFuzzer runtime
(fuzzer_runtime_package, written libclang-rt-N-dev), and through release/make the
release group's. The doc's list is the bulleted one
after the line that says "The packages, by what needs them"; it must name each of those
packages, in backticks, and no other.

Usage: check_package_list.py SOURCE_DIR
"""
import re
import sys
from pathlib import Path

root = Path(sys.argv[1])
FUZZER_RUNTIME = 'libclang-rt-N-dev'

table_text = re.search(r"package_table='(.*?)'", (root / 'tools/packages.sh').read_text(), re.S)
if not table_text:
    sys.exit('tools/packages.sh: no package_table')
rows = [line.split() for line in table_text.group(1).splitlines() if line.strip() and not line.startswith('#')]
table = [(set(groups.split(',')), package) for groups, _probe, package in rows]
known_groups = set().union(*(groups for groups, _ in table))

# The groups ./test's packages step gives ensure_tools: its PACKAGE_GROUPS.
test_script = (root / 'test').read_text()
said = re.search(r'^PACKAGE_GROUPS = "([^"]*)"', test_script, re.M)
if said is None:
    sys.exit('./test has no PACKAGE_GROUPS line')
groups = [word for word in said.group(1).split() if word in known_groups]
if not groups:
    sys.exit(f'./test names no group of the table: {said.group(0)}')
if 'release/make' in test_script:
    groups.append('release')  # release/make installs its own group (release/packages.py)
wanted = {package for row_groups, package in table if row_groups & set(groups)}
if 'fuzzer_runtime_package' in test_script:
    wanted.add(FUZZER_RUNTIME)

doc = (root / 'docs/testing.md').read_text().splitlines()
start = next((i for i, line in enumerate(doc) if 'The packages, by what needs them' in line), None)
if start is None:
    sys.exit('docs/testing.md: no line saying "The packages, by what needs them"')
items = []
for line in doc[start:]:
    if line.startswith('- '):
        items.append(line)
    elif line.startswith('  ') and items:
        items[-1] += line
    elif items or line.startswith('#'):
        break
named = {word for item in items for word in re.findall(r'`([a-z0-9][a-zA-Z0-9.+-]+)`', item)}

problems = [f'docs/testing.md does not name {package}, which ./test installs (groups {", ".join(groups)})'
            for package in sorted(wanted - named)]
problems += [f'docs/testing.md names {package}, which ./test does not install' for package in sorted(named - wanted)]
for problem in problems:
    print(problem)
if problems:
    sys.exit(1)
print(f'docs/testing.md names the {len(wanted)} packages ./test installs')
