"""Empty function: returns at once and sets no result."""
COLUMNS = ['address']
ROW = 'EmptyFunctionRow'
ROUTINE = 'empty_function'
HEADER = 'velquora/event_overlay/empty_function.h'


def literal(row, section, in_module, cells):
    return '{0x%08Xu}' % cells.hex_address(row['address'])
