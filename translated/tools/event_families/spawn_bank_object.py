"""One-object spawn with a bank entry and a reset kind record
(velquora/event_overlay/spawn_bank_object.h).

bank, object, entry   set_indexed_object_bank_entry's bank, object index and entry
render                the word stored at the kind record's +0x30
n                     the state returned
"""
COLUMNS = ['address', 'bank', 'object', 'entry', 'render', 'n']
ROW = 'SpawnBankObjectRow'
ROUTINE = 'spawn_bank_object'
HEADER = 'velquora/event_overlay/spawn_bank_object.h'


def literal(row, section, in_module, cells):
    return '{0x%08Xu, %du, %du, %du, 0x%08Xu, %d}' % (
        cells.hex_address(row['address']), cells.integer(row['object'], 0, 63), cells.integer(row['bank'], 0, 0xFFFF),
        cells.integer(row['entry'], 0, 0xFFFF), cells.hex_address(row['render']), cells.state(row['n']))
