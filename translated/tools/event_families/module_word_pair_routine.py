"""Module-word pair routine: two module words stored in order; no frame, home words or result.

first, second   WORD=VALUE, read as the module_flag_pair family's cells (its row, n unused)
"""
import importlib.util
import os

COLUMNS = ['address', 'first', 'second']
ROW = 'ModuleFlagPairRow'
ROUTINE = 'module_word_pair_routine'
HEADER = 'velquora/event_overlay/module_word_pair_routine.h'


def literal(row, section, in_module, cells):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'module_flag_pair.py')
    spec = importlib.util.spec_from_file_location('event_family_module_flag_pair_cells', path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.literal(dict(row, n='0'), section, in_module, cells)
