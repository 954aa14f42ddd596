"""The clock gate between a fixed shot and a camera drift (velquora/event_overlay/clock_shot_drift.h).

Columns: eye and target of the shot (x y z each; a float or [ADDRESS] for the
module float read at every call), eye_drift and target_drift (three module
addresses of f32 steps, = for a component read and stored back unchanged, or
- when the group is not touched), n.
"""
COLUMNS = ['address', 'time_us', 'eye', 'target', 'eye_drift', 'target_drift', 'n']
ROW = 'ClockShotDriftRow'
ROUTINE = 'clock_shot_drift'
HEADER = 'velquora/event_overlay/clock_shot_drift.h'


def literal(row, section, in_module, cells):
    def drift(text):
        if text == '-':
            return 'false, {0u, 0u, 0u}'
        words = text.split()
        if len(words) != 3:
            raise cells.RowError('%r: three step addresses or = (X Y Z) expected' % text)
        return 'true, {%s}' % ', '.join('0u' if w == '=' else '0x%08Xu' % in_module(cells.hex_address(w)) for w in words)
    return '{0x%08Xu, %d, %du, {%s}, {%s}, %s, %s, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['time_us'], 0, 0xFFFFFFFF),
        ', '.join(cells.float_sources(row['eye'], 3, in_module)),
        ', '.join(cells.float_sources(row['target'], 3, in_module)),
        drift(row['eye_drift']), drift(row['target_drift']), cells.state(row['n']))
