"""Barrier spawner of scene module 38 (velquora/section_038/families.h).

  return_flag, done_flag, trigger_flag, scene   game flag numbers and the scene id
  return_point   X Y Z ANGLE (floats or [ADDRESS] for a module float, then the u16 angle)
  closed         X Y Z YAW, the barrier's closed position
  trip           X Z, the trip line's centre
  walkup         X Y Z ANGLE, the walk-up object's position
  colours        19 comma-separated bytes: game_state +0xF20..+0xF2E, +0xF32..+0xF35 (-128..255)
  env_2a0        the float stored at game_state +0x2A0
  word           the room's BSS word for the walk-up task
  first_cue, idle   the handlers installed when the done flag is clear / set
"""
COLUMNS = ['address', 'return_flag', 'done_flag', 'trigger_flag', 'scene', 'return_point', 'closed', 'trip', 'walkup',
           'colours', 'env_2a0', 'word', 'first_cue', 'idle']
ROW = 'BarrierSpawnerRow'
ROUTINE = 'barrier_spawner'
HEADER = 'velquora/section_038/families.h'


def point_and_angle(cells, text, in_module, column):
    words = text.split()
    if len(words) != 4:
        raise cells.RowError('%s: X Y Z ANGLE expected, not %r' % (column, text))
    return ', '.join(cells.float_sources(' '.join(words[:3]), 3, in_module)), cells.integer(words[3], 0, 0x1FFF)


def literal(row, section, in_module, cells):
    flags = [cells.integer(row[c], 0, 0xFFFF) for c in ('return_flag', 'done_flag', 'trigger_flag', 'scene')]
    back, back_angle = point_and_angle(cells, row['return_point'], in_module, 'return_point')
    closed, yaw = point_and_angle(cells, row['closed'], in_module, 'closed')
    walkup, walkup_angle = point_and_angle(cells, row['walkup'], in_module, 'walkup')
    trip = ', '.join(cells.float_sources(row['trip'], 2, in_module))
    colours = row['colours'].split(',')
    if len(colours) != 19:
        raise cells.RowError('colours: 19 bytes expected, not %d' % len(colours))
    colour_bytes = ', '.join('%du' % (cells.integer(c.strip(), -128, 255) & 0xFF) for c in colours)
    handlers = [in_module(cells.hex_address(row['word']))] + [in_module(cells.call_target(row[c])) for c in ('first_cue', 'idle')]
    return ('{0x%08Xu, %du, %du, %du, %du, {%s}, %du, {%s}, %du, {%s}, {%s}, %du, {%s}, %s, 0x%08Xu, 0x%08Xu, 0x%08Xu}'
            % (cells.hex_address(row['address']), flags[0], flags[1], flags[2], flags[3], back, back_angle, closed, yaw,
               trip, walkup, walkup_angle, colour_bytes, cells.single(row['env_2a0']), handlers[0], handlers[1],
               handlers[2]))
