"""One-object spawn with a bank entry and a reset kind record, from an object
descriptor of section 285 that the row names (spawn_bank_object's shape with
the descriptor a column; velquora/event_overlay/spawn_bank_object_by_descriptor.h).

descriptor            the object descriptor passed to create_object (section 285's data)
bank, object, entry   set_indexed_object_bank_entry's bank, object index and entry
render                the word stored at the kind record's +0x30
n                     the state returned
"""
COLUMNS = ['address', 'descriptor', 'bank', 'object', 'entry', 'render', 'n']
ROW = 'SpawnBankObjectByDescriptorRow'
ROUTINE = 'spawn_bank_object_by_descriptor'
HEADER = 'velquora/event_overlay/spawn_bank_object_by_descriptor.h'


def literal(row, section, in_module, cells):
    descriptor = cells.hex_address(row['descriptor'])
    if not 0x8038B7E0 <= descriptor < 0x8038DD60:
        raise cells.RowError('the descriptor lies in section 285 (0x8038B7E0 to 0x8038DD60)')
    return '{{0x%08Xu, %du, %du, %du, 0x%08Xu, %d}, 0x%08Xu}' % (
        cells.hex_address(row['address']), cells.integer(row['object'], 0, 63), cells.integer(row['bank'], 0, 0xFFFF),
        cells.integer(row['entry'], 0, 0xFFFF), cells.hex_address(row['render']), cells.state(row['n']), descriptor)
