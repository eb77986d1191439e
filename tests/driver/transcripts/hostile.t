# Input no GUI should send, through the whole program (the suite also runs it under
# AddressSanitizer and UndefinedBehaviorSanitizer): every case ends normally with exit
# code 0 and the replies defined for it.

=== a_side_without_a_king_moves_freely_and_the_other_has_no_move
> position fen 8/8/8/8/8/8/8/R6K w - - 0 1
> go
> go
<board 8/8/8/8/8/8/8/R6K
<currmoves h1g2
< bestmove h1g2
< bestmove 0000

=== eight_queens_a_side_without_kings
> position fen QQQQQQQQ/8/8/8/8/8/8/qqqqqqqq w - - 0 1
> go
<board QQQQQQQQ/8/8/8/8/8/8/qqqqqqqq
<currmoves h8g7 h8f6 h8e5 h8d4 h8c3 h8b2 h8a1 h8h7 h8h6 h8h5 h8h4 h8h3
<currmoves h8h2 h8h1 g8f7 g8e6 g8d5 g8c4 g8b3 g8a2 g8h7 g8g7 g8g6 g8g5
<currmoves g8g4 g8g3 g8g2 g8g1 f8e7 f8d6 f8c5 f8b4 f8a3 f8g7 f8h6 f8f7
<currmoves f8f6 f8f5 f8f4 f8f3 f8f2 f8f1 e8d7 e8c6 e8b5 e8a4 e8f7 e8g6
<currmoves e8h5 e8e7 e8e6 e8e5 e8e4 e8e3 e8e2 e8e1 d8c7 d8b6 d8a5 d8e7
<currmoves d8f6 d8g5 d8h4 d8d7 d8d6 d8d5 d8d4 d8d3 d8d2 d8d1 c8b7 c8a6
<currmoves c8d7 c8e6 c8f5 c8g4 c8h3 c8c7 c8c6 c8c5 c8c4 c8c3 c8c2 c8c1
<currmoves b8a7 b8c7 b8d6 b8e5 b8f4 b8g3 b8h2 b8b7 b8b6 b8b5 b8b4 b8b3
<currmoves b8b2 b8b1 a8b7 a8c6 a8d5 a8e4 a8f3 a8g2 a8h1 a8a7 a8a6 a8a5
<currmoves a8a4 a8a3 a8a2 a8a1
< bestmove e8e1

=== sixteen_pieces_in_a_rank
> position fen PPPPPPPPPPPPPPPP/8/8/8/8/8/8/K6k w - - 0 1
<board PPPPPPPP/8/8/8/8/8/8/K6k

=== counters_of_thirty_digits
> position fen 4k3/8/8/8/8/8/8/4K3 w - - 123456789012345678901234567890 123456789012345678901234567890
<board 4k3/8/8/8/8/8/8/4K3

=== moves_from_empty_squares
> position startpos moves a3a7 e4e5 h6h1
<board rnbqkbnr/1ppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1

=== a_move_list_that_captures_the_king_then_go
> position startpos moves e2e4 f7f6 d1h5 a7a6 h5e8
> go
> isready
<board rnbqQbnr/1pppp1pp/p4p2/8/4P3/8/PPPP1PPP/RNB1KBNR
<currmoves f6f5 a6a5 h7h6 h7h5 g7g6 g7g5 e7e6 e7e5 d7d6 d7d5 c7c6 c7c5
<currmoves b7b6 b7b5 g8h6 d8e8 b8c6 a8a7
< bestmove d8e8
< readyok

=== a_move_list_of_five_thousand_moves
# The knight goes out and back 2,500 times: the start position, White to move.
>| position startpos moves
>> 2500  g1f3 f3g1
> 
> go
<board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR
<currmoves g1f3 g1h3 b1a3 b1c3 h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4
<currmoves d2d3 d2d4 c2c3 c2c4 b2b3 b2b4 a2a3 a2a4
< bestmove e2e4
