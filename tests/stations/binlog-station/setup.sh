# The log as it was before the run, for check.sh.
cp binkd.sts binkd.sts.before
