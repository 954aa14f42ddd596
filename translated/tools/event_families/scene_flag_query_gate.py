"""The scene-flag gate that asks scene_flag_byte_set (velquora/event_overlay/scene_flag_query_gate.h).

  time_us          - or the event time the gate waits for
  transition_test  yes: also waits while get_color_transition_task answers non-zero
  unblocks_input   yes: 0 into the input-block half-word
  fade             - or R,G,B DURATION MODE
  sound            - or the id played last
  own, next
"""

COLUMNS = ['address', 'time_us', 'transition_test', 'unblocks_input', 'fade', 'sound', 'own', 'next']
ROW = 'SceneFlagQueryGateRow'
ROUTINE = 'scene_flag_query_gate'
HEADER = 'velquora/event_overlay/scene_flag_query_gate.h'


def literal(row, section, in_module, cells):
    clocked = row['time_us'] != '-'
    time = cells.integer(row['time_us'], 0, 0xFFFFFFFF) if clocked else 0
    fade = row['fade'].split()
    if fade == ['-']:
        color, duration, mode = [0, 0, 0], 0, 0
    elif len(fade) == 3:
        color = [cells.integer(c, 0, 255) for c in fade[0].split(',')]
        if len(color) != 3:
            raise cells.RowError('fade: R,G,B DURATION MODE')
        duration, mode = cells.integer(fade[1], 0, 0xFFFF), cells.integer(fade[2], 0, 0xFF)
    else:
        raise cells.RowError('fade: - or R,G,B DURATION MODE')
    sound = 0 if row['sound'] == '-' else cells.integer(row['sound'], 1, 0xFFFF)
    return '{0x%08Xu, %s, %du, %s, %s, %s, {%du, %du, %du}, %du, %du, %du, %d, %d}' % (
        cells.hex_address(row['address']), 'true' if clocked else 'false', time,
        'true' if cells.yes_no(row['transition_test']) else 'false',
        'true' if cells.yes_no(row['unblocks_input']) else 'false', 'true' if fade != ['-'] else 'false',
        color[0], color[1], color[2], duration, mode, sound, cells.state(row['own']), cells.state(row['next']))
