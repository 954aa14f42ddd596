"""Two clock-timed sounds with a module stage word between them."""
COLUMNS = ['address', 'stage_word', 'first', 'second', 'n']
ROW = 'TwoStageClockSoundsRow'
ROUTINE = 'two_stage_clock_sounds'
HEADER = 'velquora/event_overlay/two_stage_clock_sounds.h'


def literal(row, section, in_module, cells):
    def timed_sound(text):
        # TIME_US SOUND
        words = text.split()
        if len(words) != 2:
            raise cells.RowError('%r: TIME_US SOUND expected' % text)
        return '{%du, %du}' % (cells.integer(words[0], 0, 0xFFFFFFFF), cells.integer(words[1], 0, 0xFFFF))
    return '{0x%08Xu, %d, 0x%08Xu, %s, %s, %d}' % (
        cells.hex_address(row['address']), section, in_module(cells.hex_address(row['stage_word'])),
        timed_sound(row['first']), timed_sound(row['second']), cells.state(row['n']))
