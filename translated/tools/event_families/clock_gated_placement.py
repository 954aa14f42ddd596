"""The clock gate with one placement for the call that passes and one for the calls that fail."""
COLUMNS = ['address', 'time_us', 'passed', 'waiting', 'n']
ROW = 'ClockGatedPlacementRow'
ROUTINE = 'clock_gated_placement'
HEADER = 'velquora/event_overlay/clock_gated_placement.h'

TARGETS = {'chain': 'eo::PlacementTarget::chain_actor', 'object': 'eo::PlacementTarget::module_object'}


def placement(text, in_module, cells):
    # - , or chain|object K X Y Z YAW [rgba R G B A]: each of X Y Z YAW - when not written,
    # X Y Z a float or [ADDRESS] for the module float read at the call
    words = text.split()
    if words == ['-']:
        return '{}'
    color = []
    if len(words) == 11 and words[6] == 'rgba':
        color = [cells.integer(c, 0, 255) for c in words[7:]]
        words = words[:6]
    if len(words) != 6 or words[0] not in TARGETS:
        raise cells.RowError('%r is no placement (chain|object K X Y Z YAW [rgba R G B A], or -)' % text)
    index = cells.integer(words[1], 0, 31)
    fields = sum(1 << i for i, w in enumerate(words[2:6]) if w != '-') | (16 if color else 0)
    position = [cells.float_source(w, in_module) if w != '-' else '{0.0f, 0u}' for w in words[2:5]]
    yaw = cells.integer(words[5], 0, 0xFFFF) if words[5] != '-' else 0
    return '{%s, %du, {%s}, %du, 0x%Xu, {%s}}' % (TARGETS[words[0]], index, ', '.join(position), yaw, fields,
                                                  ', '.join('%du' % c for c in (color or [0, 0, 0, 0])))


def literal(row, section, in_module, cells):
    return '{0x%08Xu, %d, %du, %s, %s, %d}' % (
        cells.hex_address(row['address']), section, cells.integer(row['time_us'], 0, 0xFFFFFFFF),
        placement(row['passed'], in_module, cells), placement(row['waiting'], in_module, cells), cells.state(row['n']))
