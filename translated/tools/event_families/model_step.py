"""Model step routine: a bank entry from a table by the step word, then the step.

  element    the element of the event object array (its kind record's +0x40)
  step_word  the module step word
  table      the module table of entry numbers
  bank       the bank id
  length     the table's length
  direction  forward or backward
"""
COLUMNS = ['address', 'element', 'step_word', 'table', 'bank', 'length', 'direction']
ROW = 'ModelStepRow'
ROUTINE = 'model_step'
HEADER = 'velquora/event_overlay/model_step.h'


def literal(row, section, in_module, cells):
    if row['direction'] not in ('forward', 'backward'):
        raise cells.RowError('direction is forward or backward')
    length = cells.integer(row['length'], 1, 256)
    table = in_module(cells.hex_address(row['table']))
    in_module(table + 4 * length - 1)
    return '{0x%08Xu, %d, %du, 0x%08Xu, 0x%08Xu, %du, %d, %s}' % (
        cells.hex_address(row['address']), section, cells.integer(row['element'], 0, 255),
        in_module(cells.hex_address(row['step_word'])), table, cells.integer(row['bank'], 0, 0xFFFF), length,
        'true' if row['direction'] == 'forward' else 'false')
