# The cumulative byte counters of the network interfaces, lo, docker0 and veth left out:
# {"networkStat":[ then one {"interface":"..","rxBytes":..,"txBytes":..} a line, "," lines
# between, then ]}. Entries without numeric counters (bonding_masters) are no interfaces.
# Builtins only, so many interfaces cost no processes.
export LC_ALL=C
korvane_net_network_dir=/sys/class/net
korvane_net_excluded_interfaces="lo docker0 veth"
echo '{"networkStat":['
korvane_net_first=1
for korvane_net_path in "$korvane_net_network_dir"/*; do
    korvane_net_interface=${korvane_net_path##*/}
    case " $korvane_net_excluded_interfaces " in *" $korvane_net_interface "*) continue ;; esac
    korvane_net_rx= korvane_net_tx=
    { read -r korvane_net_rx <"$korvane_net_path/statistics/rx_bytes"; } 2>/dev/null
    { read -r korvane_net_tx <"$korvane_net_path/statistics/tx_bytes"; } 2>/dev/null
    case $korvane_net_rx in '' | *[!0-9]*) continue ;; esac
    case $korvane_net_tx in '' | *[!0-9]*) continue ;; esac
    korvane_net_interface=${korvane_net_interface//\\/\\\\}
    korvane_net_interface=${korvane_net_interface//\"/\\\"}
    korvane_net_interface=${korvane_net_interface//[[:cntrl:]]/}
    ((korvane_net_first)) || echo ','
    korvane_net_first=0
    echo "{\"interface\":\"$korvane_net_interface\",\"rxBytes\":$korvane_net_rx,\"txBytes\":$korvane_net_tx}"
done
echo ']}'
