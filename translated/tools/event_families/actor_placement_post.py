"""Actor placement with a motion (velquora/event_overlay/actor_placement_post.h).

  gate      - (no gate: own is -, next is N) | guard | clock US
  chain     n, the chain position (the actor's motion slot + 1)
  position  X Y Z, each a float, [ADDRESS] or - (not written)
  yaw       - | the u16 yaw (decimal or 0x...)
  post      motion SLOT MOTION P1 P2 VALUE
  before, after
            the steps before and after the post, read by the gated_actions
            family's step_list (target calls, timer starts, stores of 0,
            option calls)
  own, next
"""
COLUMNS = ['address', 'gate', 'chain', 'position', 'yaw', 'post', 'before', 'after', 'own', 'next']
ROW = 'ActorPlacementPostRow'
ROUTINE = 'actor_placement_post'
HEADER = 'velquora/event_overlay/actor_placement_post.h'


def literal(row, section, in_module, cells):
    gate = row['gate'].split()
    if gate == ['-'] or gate == ['guard']:
        kind, time = ('none' if gate == ['-'] else 'guard'), 0
    elif len(gate) == 2 and gate[0] == 'clock':
        kind, time = 'clock', cells.integer(gate[1], 0, 0xFFFFFFFF)
    else:
        raise cells.RowError('gate is -, guard or clock US, not %r' % row['gate'])
    if (kind == 'none') != (row['own'] == '-'):
        raise cells.RowError('own is a state exactly where there is a gate')
    position = row['position'].split()
    if len(position) != 3:
        raise cells.RowError('position: X Y Z (- for a field not written)')
    fields = sum(1 << i for i, p in enumerate(position) if p != '-')
    floats = [cells.float_source(p, in_module) if p != '-' else '{0.0f, 0u}' for p in position]
    yaw = 0
    if row['yaw'] != '-':
        fields |= 8
        yaw = cells.unsigned_word(row['yaw'])
        if yaw > 0xFFFF:
            raise cells.RowError('a yaw has 16 bits')
    if row['post'].split()[0] != 'motion':
        raise cells.RowError('the placement posts with post_actor_motion (motion SLOT ID P1 P2 VALUE)')
    steps = cells.family_module('gated_actions').steps_literal(row['before'], row['after'], cells, in_module)
    return '{0x%08Xu, %d, eo::ActorPlacementPostRow::Gate::%s, %du, %du, {%s}, %du, 0x%Xu, %s, %s, %d, %d}' % (
        cells.hex_address(row['address']), section, kind, time, cells.integer(row['chain'], 1, 10),
        ', '.join(floats), yaw, fields, cells.actor_call(row['post']), steps,
        cells.state(row['own']) if kind != 'none' else 0, cells.state(row['next']))
