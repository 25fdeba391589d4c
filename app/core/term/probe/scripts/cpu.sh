# CPU shares per cpu line of /proc/stat over a window of a few seconds:
# {"cpu":[{"name":"cpu","total":..,"user":..,...,"guest_nice":..},...]}, the aggregate first.
# Only builtins besides the one sleep, so a server of many cores costs no more processes.
export LC_ALL=C
korvane_cpu_sleep_interval=3
korvane_cpu_prev=()
while read -r korvane_cpu_line; do
    case $korvane_cpu_line in cpu*) korvane_cpu_prev+=("$korvane_cpu_line") ;; *) break ;; esac
done </proc/stat
sleep $korvane_cpu_sleep_interval
korvane_cpu_curr=()
while read -r korvane_cpu_line; do
    case $korvane_cpu_line in cpu*) korvane_cpu_curr+=("$korvane_cpu_line") ;; *) break ;; esac
done </proc/stat
printf '{"cpu":['
for ((korvane_cpu_i = 0; korvane_cpu_i < ${#korvane_cpu_curr[@]} && korvane_cpu_i < ${#korvane_cpu_prev[@]}; korvane_cpu_i++)); do
    # Words: the name, then user nice system idle iowait irq softirq steal guest guest_nice.
    korvane_cpu_p=(${korvane_cpu_prev[korvane_cpu_i]})
    korvane_cpu_c=(${korvane_cpu_curr[korvane_cpu_i]})
    korvane_cpu_d=(0)
    korvane_cpu_total=0
    for ((korvane_cpu_k = 1; korvane_cpu_k <= 10; korvane_cpu_k++)); do
        korvane_cpu_d[korvane_cpu_k]=$((${korvane_cpu_c[korvane_cpu_k]:-0} - ${korvane_cpu_p[korvane_cpu_k]:-0}))
        korvane_cpu_total=$((korvane_cpu_total + korvane_cpu_d[korvane_cpu_k]))
    done
    if ((korvane_cpu_total > 0)); then
        korvane_cpu_active=$((korvane_cpu_total - korvane_cpu_d[4] - korvane_cpu_d[5]))
    else
        # Counters that did not move (a frozen or idle-less view) measure nothing.
        korvane_cpu_d=(0 0 0 0 0 0 0 0 0 0 0)
        korvane_cpu_total=1
        korvane_cpu_active=0
    fi
    korvane_cpu_name=${korvane_cpu_c[0]//\\/\\\\}
    korvane_cpu_name=${korvane_cpu_name//\"/\\\"}
    korvane_cpu_name=${korvane_cpu_name//[[:cntrl:]]/}
    ((korvane_cpu_i > 0)) && printf ','
    printf '{"name":"%s","total":%d,"user":%d,"system":%d,"idle":%d,"iowait":%d,"irq":%d,"softirq":%d,"steal":%d,"guest":%d,"guest_nice":%d}' \
        "$korvane_cpu_name" $((100 * korvane_cpu_active / korvane_cpu_total)) \
        $((100 * korvane_cpu_d[1] / korvane_cpu_total)) $((100 * korvane_cpu_d[3] / korvane_cpu_total)) \
        $((100 * korvane_cpu_d[4] / korvane_cpu_total)) $((100 * korvane_cpu_d[5] / korvane_cpu_total)) \
        $((100 * korvane_cpu_d[6] / korvane_cpu_total)) $((100 * korvane_cpu_d[7] / korvane_cpu_total)) \
        $((100 * korvane_cpu_d[8] / korvane_cpu_total)) $((100 * korvane_cpu_d[9] / korvane_cpu_total)) \
        $((100 * korvane_cpu_d[10] / korvane_cpu_total))
done
printf ']}\n'
