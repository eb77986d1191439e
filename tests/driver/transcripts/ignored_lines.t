# Lines that match no command get no reply, and the engine carries on.

=== blanks_capitals_tabs_and_unknown_commands
> uci\s
> \suci
> UCI
> Isready
> isready\t
> \squit
> quit\s
> QUIT
> ucinewgame\s
> \sposition startpos
> \sgo
> setoption name Hash value 16
> debug on
> stop
> ponderhit
> register later
> 
> \t
> isready
< readyok

=== nul_bytes_and_invalid_utf8
> is\x00ready
> \xff\xfe\xc3(
> \x00
> isready
< readyok

=== control_z_is_an_ordinary_byte
# Byte 0x1A ends a text-mode stream on Windows; here it is one more character of a line.
> \x1a
> isready\x1a
> \x1aisready
> isready
< readyok
> position startpos moves e2e4 \x1a e7e5
<board rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR

=== a_ten_megabyte_line
>> 10000000 x
> 
> isready
< readyok

=== a_ten_megabyte_position_line
# Ten megabytes of words that are not move texts: nothing is played.
>| position startpos moves\s
>> 1000000 e2e4e7e5\s
> 
> isready
<board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR
< readyok

=== input_cut_off_inside_a_line
> isready
>| posit
< readyok
