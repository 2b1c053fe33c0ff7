# Writes a GPS log of NMEA sentences at 1 Hz along a drive: an RMC sentence
# followed by a GGA sentence each second, lines ending in CR LF. The drive
# speeds up, cruises, slows for a bend and turns, so the speed needle and the
# compass move. Variables (awk -v): seconds, start_hhmmss (e.g. 081500),
# date_ddmmyy, lat0, lon0, heading0, seed, offsets (file that receives the byte
# offset at which each second begins, one per line, and the total size last).

function xor8(a, b,    r, bit) {
    r = 0
    for (bit = 1; bit < 256; bit *= 2) {
        if ((int(a / bit) % 2) != (int(b / bit) % 2)) r += bit
    }
    return r
}

function checksum(body,    i, c) {
    c = 0
    for (i = 1; i <= length(body); i++) c = xor8(c, ord[substr(body, i, 1)])
    return sprintf("%02X", c)
}

function ddmm(value, width,    d, m) {
    d = int(value)
    m = (value - d) * 60
    return sprintf("%0" width "d%07.4f", d, m)
}

function clock(t,    h, m, s) {
    h = int(start / 10000); m = int(start / 100) % 100; s = start % 100
    t += h * 3600 + m * 60 + s
    return sprintf("%02d%02d%02d.00", int(t / 3600) % 24, int(t / 60) % 60, t % 60)
}

function emit(line) {
    printf "%s\r\n", line
    pos += length(line) + 2
}

BEGIN {
    for (i = 32; i < 127; i++) ord[sprintf("%c", i)] = i
    pi = atan2(0, -1)
    start = start_hhmmss + 0
    lat = lat0 + 0; lon = lon0 + 0; heading = heading0 + 0
    srand(seed + 0)
    pos = 0
    for (t = 0; t <= seconds; t++) {
        # Speed in km/h: accelerate, cruise with a little wander, brake for a bend.
        phase = t / (seconds > 0 ? seconds : 1)
        if (phase < 0.25) speed = 15 + 180 * phase
        else if (phase < 0.6) speed = 60 + 8 * sin(t / 3) + rand() * 3
        else if (phase < 0.75) speed = 60 - 200 * (phase - 0.6)
        else speed = 30 + 100 * (phase - 0.75)
        if (phase > 0.55 && phase < 0.8) heading += 4.5 + rand()   # the bend
        else heading += (rand() - 0.5) * 2
        while (heading >= 360) heading -= 360
        while (heading < 0) heading += 360

        print pos > offsets
        rmc = sprintf("GPRMC,%s,A,%s,N,%s,E,%05.1f,%05.1f,%s,,,A", clock(t), ddmm(lat, 2), ddmm(lon, 3),
                      speed / 1.852, heading, date_ddmmyy)
        emit("$" rmc "*" checksum(rmc))
        gga = sprintf("GPGGA,%s,%s,N,%s,E,1,09,0.9,%.1f,M,47.0,M,,", clock(t), ddmm(lat, 2), ddmm(lon, 3),
                      520 + 5 * sin(t / 7))
        emit("$" gga "*" checksum(gga))

        metres = speed / 3.6
        lat += metres * cos(heading * pi / 180) / 111320
        lon += metres * sin(heading * pi / 180) / (111320 * cos(lat * pi / 180))
    }
    print pos > offsets
}
