"""Call step: one step routine of the module, then N.

  function   the routine's address (in the module)
  n          the state returned
"""
COLUMNS = ['address', 'function', 'n']
ROW = 'CallStepRow'
ROUTINE = 'call_step'
HEADER = 'velquora/event_overlay/call_step.h'


def literal(row, section, in_module, cells):
    return '{0x%08Xu, 0x%08Xu, %d}' % (cells.hex_address(row['address']), in_module(cells.call_target(row['function'])),
                                       cells.state(row['n']))
