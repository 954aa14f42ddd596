"""Clock gate that starts a timer (velquora/event_overlay/clock_timer_start.h).

  time_us   T: event_clock_reached_us(T) 0 keeps the own state
  sound     - | ID (played before the timer start) | ID after
  timer     shot (start_shot_timer) | scalar_shot (start_scalar_shot_timer)
            | K1 K2 (start_event_timer)
  own, next
"""
COLUMNS = ['address', 'time_us', 'sound', 'timer', 'own', 'next']
ROW = 'ClockTimerStartRow'
ROUTINE = 'clock_timer_start'
HEADER = 'velquora/event_overlay/clock_timer_start.h'


def literal(row, section, in_module, cells):
    sound = row['sound'].split()
    if sound == ['-']:
        plays, sound_id, after = False, 0, False
    elif len(sound) in (1, 2) and (len(sound) == 1 or sound[1] == 'after'):
        plays, sound_id, after = True, cells.unsigned_word(sound[0]), len(sound) == 2
        if sound_id > 0xFFFF:
            raise cells.RowError('a sound id has 16 bits')
    else:
        raise cells.RowError('sound is -, ID or ID after, not %r' % row['sound'])
    timer = row['timer'].split()
    if timer == ['shot'] or timer == ['scalar_shot']:
        kind, keys = timer[0], (0, 0)
    elif len(timer) == 2:
        kind, keys = 'keyed', (cells.unsigned_word(timer[0]), cells.unsigned_word(timer[1]))
    else:
        raise cells.RowError('timer is shot, scalar_shot or K1 K2, not %r' % row['timer'])
    return '{0x%08Xu, %du, eo::ClockTimerStartRow::Timer::%s, %du, %du, %s, %du, %s, %d, %d}' % (
        cells.hex_address(row['address']), cells.integer(row['time_us'], 0, 0xFFFFFFFF), kind, keys[0], keys[1],
        'true' if plays else 'false', sound_id, 'true' if after else 'false', cells.state(row['own']),
        cells.state(row['next']))
