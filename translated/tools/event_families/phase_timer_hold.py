"""The hold on a keyed event timer behind a module phase word
(velquora/event_overlay/phase_timer_hold.h).

word      the module phase word W
timer     KEY_A KEY_B of the keyed event timer
seconds   the hold in seconds (a float)
sound     - or the id played once the hold has run, before the timer is stopped
own, next
"""
COLUMNS = ['address', 'word', 'timer', 'seconds', 'sound', 'own', 'next']
ROW = 'PhaseTimerHoldRow'
ROUTINE = 'phase_timer_hold'
HEADER = 'velquora/event_overlay/phase_timer_hold.h'


def literal(row, section, in_module, cells):
    keys = row['timer'].split()
    if len(keys) != 2:
        raise cells.RowError('timer is KEY_A KEY_B, not %r' % row['timer'])
    sound = row['sound'].strip()
    return '{0x%08Xu, %d, 0x%08Xu, %du, %du, %s, %s, %du, %d, %d}' % (
        cells.hex_address(row['address']), section, in_module(cells.hex_address(row['word'])),
        cells.unsigned_word(keys[0]), cells.unsigned_word(keys[1]), cells.single(row['seconds']),
        'false' if sound == '-' else 'true', 0 if sound == '-' else cells.integer(sound, 0, 0xFFFF),
        cells.state(row['own']), cells.state(row['next']))
