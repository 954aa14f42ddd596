"""Place-then-post cues behind ordered gates (velquora/event_overlay/ordered_gate_place_post.h).

  gates     as in ordered_gate_motion: clock US | track S | object K | height K, ';'-separated
  actor     K of chain actor K, the actor placed
  position  X Y Z, each a float or [ADDRESS] for a module float
  yaw       the u16 yaw
  motion    motion|timed_motion SLOT ID P1 P2 VALUE (VALUE a float or [ADDRESS])
  n         the state while a gate fails; N + 1 once placed and posted
"""
COLUMNS = ['address', 'gates', 'actor', 'position', 'yaw', 'motion', 'n']
ROW = 'OrderedGatePlacePostRow'
ROUTINE = 'ordered_gate_place_post'
HEADER = 'velquora/event_overlay/ordered_gate_place_post.h'


def literal(row, section, in_module, cells):
    motion = cells.family_module('ordered_gate_motion')  # the gate and motion cells read as the motion cues'
    gate_list, gate_count = motion.gates(row['gates'], cells)
    if row['motion'].split()[0] not in ('motion', 'timed_motion'):
        raise cells.RowError('the call is a motion or a timed motion')
    return '{0x%08Xu, %d, {%s}, %du, %du, {%s}, %du, %s, %d}' % (
        cells.hex_address(row['address']), section, ', '.join(gate_list), gate_count,
        cells.integer(row['actor'], 1, 31), ', '.join(cells.float_sources(row['position'], 3, in_module)),
        cells.integer(row['yaw'], 0, 0xFFFF), motion.cue_action(row['motion'], in_module, cells),
        cells.state(row['n']))
