# Memory and swap in kB from /proc/meminfo:
# {"memory":{"total":..,"free":..,"used":..,"buffcache":..,"swapTotal":..,"swapUsed":..,"swapFree":..}}
# %.0f, not %d: mawk clamps %d at 2^31-1, which a server of 2 TiB passes.
export LC_ALL=C
awk '/^MemTotal:/ {t = $2} /^MemFree:/ {f = $2} /^Buffers:/ {b = $2} /^Cached:/ {c = $2}
/^SwapTotal:/ {st = $2} /^SwapFree:/ {sf = $2}
END {
    bc = b + c; u = t - f - bc; su = st - sf
    printf "{\"memory\":{\"total\":%.0f,\"free\":%.0f,\"used\":%.0f,\"buffcache\":%.0f,\"swapTotal\":%.0f,\"swapUsed\":%.0f,\"swapFree\":%.0f}}\n", t, f, u, bc, st, su, sf
}' /proc/meminfo
