#!/usr/bin/env python3
"""Checks every include of our own code against the library graph in src/library_graph.txt.

A library (a folder of src/) may include its own headers and those of the libraries below it; its tests
(tests/<library>) the same, plus tests/support and fixtures of their own folder or of a library below;
tests/support only the engine; bench and tests/e2e everything. Fails naming the file, the line and the forbidden edge,
and fails on a loop in the graph. `--print` draws the graph with the includes that use each edge,
`--dot` prints it for Graphviz.

usage: check_includes.py [ROOT] [--print | --dot]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_ENDINGS = ('.h', '.hpp', '.cpp', '.cc')


def read_graph(path):
    """The graph file as {library: [libraries it builds on]}, in file order; exits on a malformed line."""
    graph = {}
    with open(path, encoding='utf-8') as text:
        for number, line in enumerate(text, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            name, sep, below = line.partition(':')
            if not sep or not re.fullmatch(r'[a-z_]+', name.strip()):
                sys.exit(f'{path}:{number}: expected "library: libraries below it"')
            graph[name.strip()] = below.split()
    return graph


def find_loop(edges):
    """One loop of `edges` ({node: iterable of nodes}) as a list of nodes, or None."""
    state = {}
    trail = []

    def visit(node):
        state[node] = 'open'
        trail.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 'open':
                return trail[trail.index(nxt):] + [nxt]
            if nxt not in state:
                loop = visit(nxt)
                if loop:
                    return loop
        trail.pop()
        state[node] = 'done'
        return None

    for node in sorted(edges):
        if node not in state:
            loop = visit(node)
            if loop:
                return loop
    return None


def below(graph, name):
    """Every library reachable from `name` through the graph, `name` itself included."""
    seen, todo = set(), [name]
    while todo:
        current = todo.pop()
        if current in seen:
            continue
        seen.add(current)
        todo.extend(graph.get(current, ()))
    return seen


def source_files(folder):
    for directory, _, files in os.walk(folder):
        for file_name in sorted(files):
            if file_name.endswith(SOURCE_ENDINGS):
                yield os.path.join(directory, file_name)


def includes(path):
    with open(path, encoding='utf-8', errors='replace') as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


class Checker:
    def __init__(self, root, graph):
        self.root = root
        self.graph = graph
        self.problems = []
        self.used = {}  # (from, to) -> number of includes

    def rel(self, path):
        return os.path.relpath(path, self.root)

    def fail(self, path, number, text):
        self.problems.append(f'{self.rel(path)}:{number}: {text}')

    def check_file(self, path, owner, visible, local_roots, graph_name):
        """`owner`: the library the file belongs to (None for support and bench); `visible`: the
        libraries it may include; `local_roots`: folders its bare includes may resolve into."""
        for number, bracket, name in includes(path):
            first = name.split('/', 1)[0]
            if first in self.graph and '/' in name:
                if bracket == '<' and not os.path.exists(os.path.join(self.root, 'src', name)):
                    continue  # a system header that happens to share a library's name
                if first not in visible:
                    self.fail(path, number,
                              f'{graph_name} may not include "{name}": {first} is not below '
                              f'{owner or graph_name} in src/library_graph.txt')
                elif owner and first != owner:
                    self.used[(owner, first)] = self.used.get((owner, first), 0) + 1
                continue
            if bracket == '<':
                continue
            here = os.path.normpath(os.path.join(os.path.dirname(path), name))
            inside = any(os.path.commonpath([here, r]) == r for r in local_roots)
            if first == 'support' and 'support' in visible:
                continue
            if not (inside and os.path.exists(here)):
                self.fail(path, number,
                          f'"{name}" names no library and no file beside it; include our headers by '
                          f'their library path ("engine/scene/world.h")')

    def run(self):
        src = os.path.join(self.root, 'src')
        tests = os.path.join(self.root, 'tests')
        for entry in sorted(os.listdir(src)):
            if os.path.isdir(os.path.join(src, entry)) and entry not in self.graph:
                self.problems.append(f'src/{entry}: a folder that src/library_graph.txt does not name')
        for entry in sorted(os.listdir(tests)):
            if os.path.isdir(os.path.join(tests, entry)) and entry not in self.graph \
                    and entry not in ('support', 'e2e'):
                self.problems.append(f'tests/{entry}: a folder that is neither a library nor support')
        for name in self.graph:
            visible = below(self.graph, name)
            for path in source_files(os.path.join(src, name)):
                self.check_file(path, name, visible, [os.path.join(src, name)], name)
            test_folder = os.path.join(tests, name)
            for path in source_files(test_folder):
                self.check_file(path, name, visible | {'support'}, [test_folder], f'tests/{name}')
        for path in source_files(os.path.join(tests, 'support')):
            self.check_file(path, None, below(self.graph, 'engine') | {'support'},
                            [os.path.join(tests, 'support')], 'tests/support')
        bench = os.path.join(self.root, 'bench')
        everything = set(self.graph)
        # End-to-end checks drive the whole game, as the bench does.
        e2e = os.path.join(tests, 'e2e')
        for path in source_files(e2e):
            self.check_file(path, None, everything | {'support'}, [e2e], 'tests/e2e')
        for path in source_files(bench):
            self.check_file(path, None, everything, [bench], 'bench')
        loop = find_loop({a: {b for (x, b) in self.used if x == a} for (a, _) in self.used})
        if loop:
            self.problems.append('includes run in a loop: ' + ' -> '.join(loop))


def print_graph(graph, used):
    for name in graph:
        deps = ' '.join(graph[name]) or '(nothing of ours)'
        uses = ', '.join(f'{b} {n}' for (a, b), n in sorted(used.items()) if a == name)
        print(f'{name:<13} -> {deps:<28} includes: {uses or "-"}')


def print_dot(graph):
    print('digraph libraries {')
    print('  rankdir=BT; node [shape=box];')
    for name, deps in graph.items():
        print(f'  "{name}";')
        for dep in deps:
            print(f'  "{name}" -> "{dep}";')
    print('}')


def main(argv):
    args = [a for a in argv if not a.startswith('--')]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), '..'))
    graph_path = os.path.join(root, 'src', 'library_graph.txt')
    graph = read_graph(graph_path)
    problems = [f'src/library_graph.txt: {name} builds on {dep}, which is not a library'
                for name, deps in graph.items() for dep in deps if dep not in graph]
    loop = find_loop(graph)
    if loop:
        problems.append('src/library_graph.txt: the graph has a loop: ' + ' -> '.join(loop))
    checker = Checker(root, graph)
    if not problems:
        checker.run()
    problems += checker.problems
    if '--dot' in argv:
        print_dot(graph)
    elif '--print' in argv:
        print_graph(graph, checker.used)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f'check_includes: {len(problems)} problem(s) with the library graph', file=sys.stderr)
        return 1
    if '--print' not in argv and '--dot' not in argv:
        print(f'check_includes: every include follows the library graph ({len(graph)} libraries)')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
