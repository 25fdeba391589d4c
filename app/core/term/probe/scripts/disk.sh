# The mounted file systems as df reports them, every value a JSON text:
# {"fsSize":[{"fs":"..","type":"..","size":"..","available":"..","percent":"27%","mount":".."},...]}
# A mount point with blanks is the rest of the line, kept whole.
export LC_ALL=C
df -x tmpfs -x devtmpfs -x overlay --output=source,fstype,size,avail,pcent,target | awk '
function korvane_disk_text(s) { gsub(/\\/, "\\\\", s); gsub(/"/, "\\\"", s); gsub(/[\001-\037\177]/, "", s); return s }
BEGIN { printf "{\"fsSize\":[" }
NR > 1 {
    m = $6; for (i = 7; i <= NF; i++) m = m " " $i
    printf "%s{\"fs\":\"%s\",\"type\":\"%s\",\"size\":\"%s\",\"available\":\"%s\",\"percent\":\"%s\",\"mount\":\"%s\"}", (NR > 2 ? "," : ""),
        korvane_disk_text($1), korvane_disk_text($2), korvane_disk_text($3), korvane_disk_text($4), korvane_disk_text($5), korvane_disk_text(m)
}
END { printf "]}\n" }'
