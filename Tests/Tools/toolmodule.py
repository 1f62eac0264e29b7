"""A tool of Tools/, a script without .py, loaded as a module, so that a test can call the functions
that derive its figures and lines on inputs of its own. The tool's folder goes first on the path, as
when it runs, so that its own imports (tooling, pacingtrace) resolve."""

import importlib.machinery
import os
import sys
import types


def load(path, name):
    folder = os.path.dirname(path)
    if folder not in sys.path:
        sys.path.insert(0, folder)
    loader = importlib.machinery.SourceFileLoader(name, path)
    module = types.ModuleType(name)
    module.__file__ = path
    module.__loader__ = loader
    loader.exec_module(module)
    return module
