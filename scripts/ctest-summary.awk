# awk -f scripts/ctest-summary.awk CTEST_LOG: the short form of a CTest run's output, for
# scripts/test. Prints a progress line at each tenth of the tests, every failed test with
# the output CTest gave for it (up to 200 lines), the number of skipped tests, and CTest's
# closing lines from "N% tests passed" on.
function flush_failure() {
  if (failure != "") { print failure; if (shown == 200) print "    ... (the rest is in the log)"; fflush() }
  failure = ""
}
/^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ {
  flush_failure()
  split($1, count, "/")
  done = count[1] + 0; total = count[2] + 0
  step = int(total / 10); if (step < 1) step = 1
  if (done % step == 0 && done < total) printf "scripts/test: %d of %d tests run\n", done, total; fflush()
  if ($0 ~ /\*\*\*Skipped/) skipped++
  else if ($0 !~ / Passed /) { failure = "FAILED " $0; collecting = 1; shown = 0; next }
  collecting = 0
  next
}
/^ *Start +[0-9]+:/ { flush_failure(); collecting = 0; next }
/tests passed, .* tests failed out of/ { flush_failure(); collecting = 0; closing = 1 }
closing {
  # The list of skipped tests is long and says nothing new: their number is enough.
  if ($0 ~ /^The following tests did not run:/) { skipping = 1; next }
  if (skipping && $0 ~ /^\t/) next
  skipping = 0
  print
  next
}
collecting && shown < 200 { failure = failure "\n" $0; shown++ }
END {
  flush_failure()
  if (skipped) printf "scripts/test: %d tests skipped (their reasons are in the log)\n", skipped
}
