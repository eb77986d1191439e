# The opening exchange of every GUI, and how a session ends.

=== uci_isready_position_quit
> uci
> isready
> position startpos
> quit
< id name Morvane 0.2
< id author Tovalind, Sewenna
< uciok
< readyok
<board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR

=== isready_before_uci
> isready
< readyok

=== empty_input_prints_nothing

=== end_of_input_without_quit
> uci
< id name Morvane 0.2
< id author Tovalind, Sewenna
< uciok

=== quit_stops_all_reading
> quit
> uci
> isready

=== quit_without_line_feed
> isready
>| quit
< readyok

=== crlf_lines_are_commands
> uci\r
> isready\r
> quit\r
< id name Morvane 0.2
< id author Tovalind, Sewenna
< uciok
< readyok

=== final_carriage_return_is_dropped
>| isready\r
< readyok

=== last_line_without_line_feed
>| isready
< readyok

=== only_one_carriage_return_is_dropped
> isready\r\r
> isready
< readyok
