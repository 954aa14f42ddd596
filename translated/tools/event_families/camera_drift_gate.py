"""The clock gate that, while it fails, adds module steps to the camera's eye and target."""
COLUMNS = ['address', 'time_us', 'eye', 'target', 'n']
ROW = 'CameraDriftGateRow'
ROUTINE = 'camera_drift_gate'
HEADER = 'velquora/event_overlay/camera_drift_gate.h'


def literal(row, section, in_module, cells):
    def steps(text, may_be_empty):
        # three module addresses of f32 steps (x y z), or - for a field group not touched
        if text == '-' and may_be_empty:
            return '0u, 0u, 0u'
        words = text.split()
        if len(words) != 3:
            raise cells.RowError('%r: three step addresses (X Y Z) expected' % text)
        return ', '.join('0x%08Xu' % in_module(cells.hex_address(w)) for w in words)
    return '{0x%08Xu, %d, %du, {%s}, {%s}, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['time_us'], 0, 0xFFFFFFFF),
        steps(row['eye'], False), steps(row['target'], True), cells.state(row['n']))
