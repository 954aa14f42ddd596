"""The step that copies one module word into another and returns N."""
COLUMNS = ['address', 'from', 'to', 'n']
ROW = 'ModuleCopyStepRow'
ROUTINE = 'module_copy_step'
HEADER = 'velquora/event_overlay/module_copy_step.h'


def literal(row, section, in_module, cells):
    return '{0x%08Xu, %d, 0x%08Xu, 0x%08Xu, %d}' % (
        cells.hex_address(row['address']), section, in_module(cells.hex_address(row['from'])),
        in_module(cells.hex_address(row['to'])), cells.state(row['n']))
