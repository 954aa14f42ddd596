"""Module-word pair routine: two module words stored in order; no frame, home words or result.

first, second   WORD=VALUE, read as the module_flag_pair family's cells (its row, n unused)
"""
COLUMNS = ['address', 'first', 'second']
ROW = 'ModuleFlagPairRow'
ROUTINE = 'module_word_pair_routine'
HEADER = 'velquora/event_overlay/module_word_pair_routine.h'


def literal(row, section, in_module, cells):
    return cells.family_module('module_flag_pair').literal(dict(row, n='0'), section, in_module, cells)
