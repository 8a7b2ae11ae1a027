# The posting program is there but cannot be started: it is not executable.
printf "#!/bin/sh\necho posted > posted.txt\n" > poster.sh
chmod 644 poster.sh
