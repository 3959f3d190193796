#!/usr/bin/env python3
# Writes the audition score tests/patch/audition.song to stdout:
#   tests/patch/audition_song.py > tests/patch/audition.song
# Each instrument plays a short phrase alone, then all play it together. The
# gap after a solo (ticks of 64 frames) must outlast that instrument's tail
# plus its wake node's 4-second hold, or the next solo is not alone; the
# patch bench prints how long each one stays awake.

Q, E, S, BAR = 394, 197, 98, 1575  # quarter, eighth, sixteenth, bar at 105 bpm
GAP = {0: 8200, 9: 16600, 12: 6000, 13: 13800}  # long tails: exponential releases, the hall of chain E
DEFAULT_GAP = 4300
NAMES = ["wind", "kick", "bass", "pluck", "lead", "sampled", "pad", "drums",
         "bell", "arp", "pipe", "choir", "strings", "synclead", "echotone", "sine"]

lines = []


def note(t, key, velocity, length):
    lines.append("note %d %d %d %d" % (t, key, velocity, length))


def ramp(ctl, t0, v0, t1, v1, every=16):
    lines.append("ramp %d %d %d %d %d %d" % (ctl, t0, v0, t1, v1, every))


# One phrase per instrument: writes its events from tick t, returns its length.
def wind(t):  # one long low note: the attack alone takes 4.5 s
    note(t, 24, 110, 3600)
    return 3600


def kick(t):
    for i, k in enumerate([37, 37, 44, 37, 49, 37, 44, 60]):
        note(t + i * E, k, 120, E // 2)
    return 8 * E


def bass(t):
    ramp(10, t, 0, t + 8 * E, 127)
    ramp(11, t, 64, t + 8 * E, 0)
    for i, k in enumerate([45, 57, 45, 52, 45, 60, 64, 85]):
        note(t + i * E, k, 100, E - 20)
    return 9 * E


def pluck(t):
    lines.append("ctl 7 %d 112" % t)
    ramp(8, t, 0, t + 8 * E, 127)
    for i, k in enumerate([49, 61, 68, 73, 80, 85, 92, 100]):
        note(t + i * E, k, 100, E)
    return 8 * E


def lead(t):  # legato: each note overlaps the next; 107 is released while 49 is held
    ramp(10, t, 0, t + BAR, 48)
    ramp(11, t, 0, t + BAR, 24)
    ramp(13, t, 0, t + BAR, 127)
    for i, k in enumerate([61, 64, 68, 73, 76]):
        note(t + i * Q // 2, k, 100, Q // 2 + 60)
    note(t + 3 * Q, 49, 100, 2 * Q)
    note(t + 3 * Q + 100, 107, 100, Q)
    return 5 * Q


def sampled(t):
    for i, k in enumerate([0, 16, 32, 48, 64]):
        note(t + i * Q, k, 100, Q - 40)
    return 5 * Q


def pad(t):  # legato with the slower glide
    ramp(10, t, 0, t + BAR, 96)
    note(t, 37, 100, Q + 100)
    note(t + Q, 44, 100, Q + 100)
    note(t + 2 * Q, 49, 100, Q + 100)
    note(t + 3 * Q, 41, 100, Q)
    return 4 * Q + E


def drums(t):  # keys 62 snare, 60 hat, 59 cymbal
    for dt, k in [(0, 62), (0, 59), (E, 60), (2 * E, 60), (3 * E, 62), (4 * E, 60), (5 * E, 59), (6 * E, 62),
                  (7 * E, 60)]:
        note(t + dt, k, 110, Q if k == 59 else E // 2)
    return 8 * E


def bell(t):
    ramp(10, t, 0, t + BAR, 64)
    ramp(11, t, 0, t + BAR, 40)
    ramp(12, t, 0, t + BAR, 12)
    ramp(13, t, 70, t + BAR, 120)
    for i, k in enumerate([64, 76, 83, 88, 100]):
        note(t + i * Q // 2, k, 100, Q)
    return 4 * Q


def arp(t):  # the 1.6 s attack needs long notes
    ramp(10, t, 84, t + BAR, 100, 4)
    ramp(11, t, 0, t + BAR, 127)
    ramp(12, t, 0, t + BAR, 24)
    for i, k in enumerate([73, 80, 85, 92]):
        note(t + i * Q, k, 100, 4 * Q)
    return 7 * Q


def pipe(t):
    note(t, 25, 127, 2 * Q)
    note(t + 2 * Q, 37, 127, 2 * Q)
    return 4 * Q


def choir(t):  # a chord, then twelve overlapping notes on eight voices: the ninth and later steal
    for k in [49, 56, 61]:
        note(t, k, 100, 2 * Q)
    for i in range(12):
        note(t + 2 * Q + i * S // 2, 37 + i * 3, 100, 4 * Q)
    return 2 * Q + 6 * S + 4 * Q


def strings(t):
    ramp(10, t, 30, t + BAR, 100)
    note(t, 61, 100, BAR - E)
    note(t, 68, 100, BAR - E)
    note(t + Q, 76, 100, BAR - Q - E)
    return BAR


def synclead(t):  # the 1.6 s attack needs long notes
    ramp(10, t, 84, t + BAR, 100, 4)
    for i, k in enumerate([73, 78, 85, 80]):
        note(t + i * Q, k, 100, 4 * Q)
    return 7 * Q


def echotone(t):
    for i, k in enumerate([65, 68, 66]):
        note(t + i * Q, k, 100, Q)
    return 3 * Q


def sine(t):
    for i, k in enumerate([60, 64, 67, 72]):
        note(t + i * Q // 2, k, 100, Q)
    return 3 * Q


PHRASES = [wind, kick, bass, pluck, lead, sampled, pad, drums,
           bell, arp, pipe, choir, strings, synclead, echotone, sine]

windows, t = [], 0
for a, phrase in enumerate(PHRASES):
    start = t + E
    length = phrase(start)
    windows.append((start, start + length))
    t = start + length + GAP.get(a, DEFAULT_GAP)
together = t + E
frames = (together + 3600 + 17000) * 64  # the wind's note, then every tail dies out
lines.clear()

body = []
for a, phrase in enumerate(PHRASES):
    lines.clear()
    phrase(windows[a][0])
    phrase(together)
    body += ["", "instrument %d %s" % (a, NAMES[a])] + lines

print("""# Audition score for the shipped patch (written by audition_song.py): each
# instrument alone, then all together. Every controller the patch reads moves;
# instruments 4 and 6 play legato; instrument 7 plays keys 59, 60 and 62;
# instrument 11 ends its solo with twelve overlapping notes on its eight
# voices (stealing). Ticks are 64 frames; a beat is 393.75 ticks at 105 bpm.
# The '# solo' lines give each instrument's solo window (first note-on to
# last note-off) for the tests.""")
print("song bpm=105 frames=%d tick=64" % frames)
print()
for a, (s, e) in enumerate(windows):
    print("# solo %d %d %d" % (a, s, e))
print("# together %d %d" % (together, together + 2 * BAR))
print("\n".join(body))
