# "go": the search announces each root move, and the chosen move is reported and
# played after the cycle's pause, before the next command is read.

=== start_position_then_the_reply
> position startpos
> go
> position
> go wtime 1000 btime 1000 depth 1
> position
<board rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR
<currmoves g1f3 g1h3 b1a3 b1c3 h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4
<currmoves d2d3 d2d4 c2c3 c2c4 b2b3 b2b4 a2a3 a2a4
< bestmove e2e4
<board rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR
<currmoves h7h6 h7h5 g7g6 g7g5 f7f6 f7f5 e7e6 e7e5 d7d6 d7d5 c7c6 c7c5 b7b6 b7b5 a7a6 a7a5
<currmoves g8f6 g8h6 b8a6 b8c6
< bestmove e7e5
<board rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR

=== commands_sent_during_a_search_wait_for_its_bestmove
> go
> isready
> quit
<currmoves g1f3 g1h3 b1a3 b1c3 h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4
<currmoves d2d3 d2d4 c2c3 c2c4 b2b3 b2b4 a2a3 a2a4
< bestmove e2e4
< readyok

=== stop_is_ignored
> go
> stop
<currmoves g1f3 g1h3 b1a3 b1c3 h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4
<currmoves d2d3 d2d4 c2c3 c2c4 b2b3 b2b4 a2a3 a2a4
< bestmove e2e4

=== go_with_a_leading_blank_is_ignored
> \sgo
> isready
< readyok

=== stalemate_gives_bestmove_0000_at_once_and_nothing_later
> position fen 1r5k/8/8/8/8/8/7r/K7 w - - 0 1
> go
> isready
> position
<board 1r5k/8/8/8/8/8/7r/K7
<currmoves a1a2 a1b2 a1b1
< bestmove 0000
< readyok
<board 1r5k/8/8/8/8/8/7r/K7

=== a_pawn_reaching_the_last_rank_is_reported_with_q
> position fen 2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1
> go
> position
<board 2r1k3/1P6/8/8/8/8/8/4K3
<currmoves e1d2 e1e2 e1f2 e1d1 e1f1 b7c8 b7b8
< bestmove b7c8q
<board 2Q1k3/8/8/8/8/8/8/4K3

=== the_filter_replaces_a_root_move_the_search_did_not_renew
# From the start the search leaves e2e4 at the root. In the second position no move
# beats being mated, so the search stores nothing and the filter replaces e2e4, which
# is no move here, by the first legal move scanning from a8.
> go
> position fen 7r/8/8/8/8/8/2k5/K7 w - - 0 1
> go
<currmoves g1f3 g1h3 b1a3 b1c3 h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4
<currmoves d2d3 d2d4 c2c3 c2c4 b2b3 b2b4 a2a3 a2a4
< bestmove e2e4
<board 7r/8/8/8/8/8/2k5/K7
<currmoves a1a2 a1b2 a1b1
< bestmove a1a2
=== checkmate_gives_bestmove_0000_and_no_second_report
> position startpos moves f2f3 e7e5 g2g4 d8h4
> go
> isready
<board rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR
<currmoves g1h3 f1g2 f1h3 e1f2 b1a3 b1c3 h2h3 e2e3 e2e4 d2d3 d2d4 c2c3
<currmoves c2c4 b2b3 b2b4 a2a3 a2a4 f3f4 g4g5
< bestmove 0000
< readyok

