# Setting up positions: move lists after "moves", and FEN records after "fen".
# The side to move is checked through the search's first announced move.

=== moves_are_played_and_the_side_flips_after_each
> position startpos moves e2e4
> position startpos moves e2e4 xyz e7e5
<board rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR
<board rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR

=== moves_as_the_last_word_play_nothing
> position startpos moves
> position startpos removes e2e4
> position startpos moves\te2e4
> position e2e4 startpos moves
<board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR
<board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR
<board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR
<board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR

=== a_second_moves_is_skipped
> position startpos moves e2e4 moves e7e5
<board rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR

=== illegal_moves_are_played_as_written
> position startpos moves e2e5 a1a8 h3h4
<board Rnbqkbnr/pppppppp/8/4P3/8/8/PPPP1PPP/1NBQKBNR

=== position_without_setup_plays_on_the_current_board
> position startpos moves e2e4
> position moves e7e5
<board rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR
<board rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR

=== castling_en_passant_and_under_promotion_in_a_move_list
> position fen r3k2r/1P6/8/8/5p2/8/4P3/R3K2R w KQkq - 0 1 moves e1g1 e8c8 e2e4 f4e3 b7a8n
<board N1kr3r/8/8/8/8/4p3/8/R4RK1

=== a_promotion_letter_changes_only_a_pawn_that_has_just_promoted
# A queen that moves with a letter stays a queen; a pawn that promotes takes the letter.
> position startpos moves d1d5n
> position fen 4k3/1P6/8/8/8/8/8/Q3K3 w - - 0 1 moves b7b8r e8e7 a1a8b
<board rnbqkbnr/pppppppp/8/3Q4/8/8/PPPPPPPP/RNB1KBNR
<board QR6/4k3/8/8/8/8/8/4K3

=== a_fen_record_with_black_to_move
> position fen 7k/8/8/8/8/8/8/K7 b - - 0 1
> go
<board 7k/8/8/8/8/8/8/K7
<currmoves h8g8 h8g7 h8h7
< bestmove h8g7

=== a_fen_record_and_a_move_give_the_other_side
> position fen 7k/8/8/8/8/8/8/K7 b - - 0 1 moves h8g8
> go
<board 6k1/8/8/8/8/8/8/K7
<currmoves a1a2 a1b2 a1b1
< bestmove a1b2

=== startpos_wins_over_fen
> position startpos fen 7k/8/8/8/8/8/8/K7 b - - 0 1
<board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR

=== extra_spaces_between_the_fields
> position   fen   7k/8/8/8/8/8/8/K7   b   -   -   0   1
<board 7k/8/8/8/8/8/8/K7

=== a_record_without_counters_keeps_the_board_and_plays_the_moves
> position fen 7k/8/8/8/8/8/8/K7 b - - moves e2e4
<board rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR

=== the_first_fen_is_read
> position fen 7k/8/8/8/8/8/8/K7 b - - 0 1 fen 8/8/8/8/8/8/8/8 w - - 0 1
<board 7k/8/8/8/8/8/8/K7

=== an_empty_board_is_accepted
> position fen 8/8/8/8/8/8/8/8 w - - 0 1
> go
<board 8/8/8/8/8/8/8/8
< bestmove 0000

=== placements_that_leave_the_grid_lose_only_what_falls_off
> position fen 88/8/8/8/8/8/8/K7 w - - 0 1
> position fen kqrbnpPNB/8/8/8/8/8/8/K7 w - - 0 1
> position fen /k7/8/8/8/8/8/8/K7 w - - 0 1
> position fen k7//8/8/8/8/8/8/K7 w - - 0 1
<board 8/8/8/8/8/8/8/K7
<board kqrbnpPN/8/8/8/8/8/8/K7
<board 8/k7/8/8/8/8/8/8
<board k7/8/8/8/8/8/8/8
