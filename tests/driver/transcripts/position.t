# The position command without a FEN record or moves, and the start position.

=== bare_position_keeps_the_board
> position
<board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR

=== startpos_anywhere_in_the_line
> positionstartpos
> position xstartposx
<board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR
<board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR

=== ucinewgame_prints_nothing
> ucinewgame
> isready
< readyok
