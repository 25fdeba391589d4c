# The processes of the highest CPU share, highest first:
# {"top_processes":[{"pid":1,"name":"..","cpu":1.0,"mem":0.5,"mem_usage":1234,"cmd":"..","exe":".."},...]}
# mem_usage is resident KB (4 KB pages) or null; cmd and exe are the text null when unknown
# (a kernel thread, a process gone meanwhile). The name is the rest of ps's line, so blanks
# in it survive; every /proc file is read once with errors silenced, so a process that
# exits meanwhile breaks nothing. Besides ps, one readlink serves every process.
export LC_ALL=C
korvane_top_process_TOP_N=${1:-5}
# A JSON text's content in korvane_top_process_text: backslash, then quote, escaped;
# control characters dropped.
korvane_top_process_escape() {
    korvane_top_process_text=${1//\\/\\\\}
    korvane_top_process_text=${korvane_top_process_text//\"/\\\"}
    korvane_top_process_text=${korvane_top_process_text//[[:cntrl:]]/}
}
korvane_top_process_pids=() korvane_top_process_cpus=() korvane_top_process_mems=() korvane_top_process_names=()
while read -r korvane_top_process_pid korvane_top_process_cpu korvane_top_process_mem korvane_top_process_name; do
    ((${#korvane_top_process_pids[@]} < korvane_top_process_TOP_N)) || break
    case $korvane_top_process_pid in '' | *[!0-9]*) continue ;; esac
    korvane_top_process_pids+=("$korvane_top_process_pid")
    korvane_top_process_cpus+=("$korvane_top_process_cpu")
    korvane_top_process_mems+=("$korvane_top_process_mem")
    korvane_top_process_names+=("$korvane_top_process_name")
done < <(ps -eo pid=,%cpu=,%mem=,comm= --sort=-%cpu)
# "/" after each process's link marks where its target (or nothing) ends.
korvane_top_process_links=()
for korvane_top_process_pid in "${korvane_top_process_pids[@]}"; do
    korvane_top_process_links+=("/proc/$korvane_top_process_pid/exe" /)
done
korvane_top_process_exes=() korvane_top_process_exe=
if ((${#korvane_top_process_links[@]})); then
    while IFS= read -r -d '' korvane_top_process_line; do
        if [ "$korvane_top_process_line" = / ]; then
            korvane_top_process_exes+=("$korvane_top_process_exe")
            korvane_top_process_exe=
        else
            korvane_top_process_exe=$korvane_top_process_line
        fi
    done < <(readlink -zf -- "${korvane_top_process_links[@]}" 2>/dev/null)
fi
printf '{"top_processes":['
for ((korvane_top_process_count = 0; korvane_top_process_count < ${#korvane_top_process_pids[@]}; korvane_top_process_count++)); do
    korvane_top_process_pid=${korvane_top_process_pids[korvane_top_process_count]}
    korvane_top_process_args=()
    { mapfile -d '' -t korvane_top_process_args </proc/$korvane_top_process_pid/cmdline; } 2>/dev/null
    korvane_top_process_cmd="${korvane_top_process_args[*]}"
    korvane_top_process_cmd=${korvane_top_process_cmd% }
    while [[ $korvane_top_process_cmd == *"  "* ]]; do
        korvane_top_process_cmd=${korvane_top_process_cmd//  / }
    done
    korvane_top_process_rss=
    { read -r _ korvane_top_process_rss _ </proc/$korvane_top_process_pid/statm; } 2>/dev/null
    case $korvane_top_process_rss in
    '' | *[!0-9]*) korvane_top_process_rss=null ;;
    *) korvane_top_process_rss=$((korvane_top_process_rss * 4)) ;;
    esac
    korvane_top_process_exe=${korvane_top_process_exes[korvane_top_process_count]}
    # readlink names the link itself when it leads nowhere (a kernel thread).
    [ "$korvane_top_process_exe" = "/proc/$korvane_top_process_pid/exe" ] && korvane_top_process_exe=
    ((korvane_top_process_count > 0)) && printf ','
    korvane_top_process_escape "${korvane_top_process_names[korvane_top_process_count]}"
    printf '{"pid":%d,"name":"%s",' "$korvane_top_process_pid" "$korvane_top_process_text"
    printf '"cpu":%.1f,"mem":%.1f,"mem_usage":%s,' "${korvane_top_process_cpus[korvane_top_process_count]}" \
        "${korvane_top_process_mems[korvane_top_process_count]}" "$korvane_top_process_rss"
    korvane_top_process_escape "${korvane_top_process_cmd:-null}"
    printf '"cmd":"%s",' "$korvane_top_process_text"
    korvane_top_process_escape "${korvane_top_process_exe:-null}"
    printf '"exe":"%s"}' "$korvane_top_process_text"
done
printf ']}\n'
