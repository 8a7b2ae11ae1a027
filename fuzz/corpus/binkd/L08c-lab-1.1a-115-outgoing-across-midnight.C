
  31 Dec 23:59:57 [26398] BEGIN, binkd/1.1a-115/Linux -p -P 2:5020/102@fidonet /srv/ftn/lab/C/s08.cfg
  31 Dec 23:59:57 [26398] creating a poll for 2:5020/102@fidonet (`d' flavour)
  31 Dec 23:59:57 [26398] clientmgr started
+ 31 Dec 23:59:57 [26399] call to 2:5020/102@fidonet
  31 Dec 23:59:57 [26399] trying localhost [127.0.0.1]:24602...
  31 Dec 23:59:57 [26399] connected
+ 31 Dec 23:59:57 [26399] outgoing session with localhost:24602 [127.0.0.1]
- 31 Dec 23:59:57 [26399] OPT CRAM-MD5-318034078ae7323847c1bba9214960ee
+ 31 Dec 23:59:57 [26399] Remote requests MD mode
- 31 Dec 23:59:57 [26399] SYS Lab B
- 31 Dec 23:59:57 [26399] ZYZ Lab Sysop B
- 31 Dec 23:59:57 [26399] LOC Loopback
- 31 Dec 23:59:57 [26399] NDL 115200,TCP,BINKP
- 31 Dec 23:59:57 [26399] TIME Thu, 31 Dec 2026 23:59:57 +0000
- 31 Dec 23:59:57 [26399] VER binkd/1.1a-115/Linux binkp/1.1
+ 31 Dec 23:59:57 [26399] addr: 2:5020/102@fidonet
+ 31 Dec 23:59:57 [26399] addr: 21:1/102@fsxnet
- 31 Dec 23:59:57 [26399] OPT EXTCMD CRYPT GZ
+ 31 Dec 23:59:57 [26399] Remote supports EXTCMD mode
+ 31 Dec 23:59:57 [26399] Remote requests CRYPT mode
+ 31 Dec 23:59:57 [26399] Remote supports GZ mode
+ 31 Dec 23:59:57 [26399] pwd protected session (MD5)
- 31 Dec 23:59:57 [26399] session in CRYPT mode
- 31 Dec 23:59:57 [26399] receiving forC.zip (12000 byte(s), off 0)
+ 31 Dec 23:59:59 [26399] forC.zip -> /srv/ftn/lab/C/inb/forC.zip
+ 31 Dec 23:59:59 [26399] rcvd: forC.zip (12000, 6000.00 CPS, 2:5020/102@fidonet)
+ 01 Jan 00:00:01 [26399] done (to 2:5020/102@fidonet, OK, S/R: 0/1 (0/12000 bytes))
  01 Jan 00:00:01 [26399] session closed, quitting...
  01 Jan 00:00:01 [26398] rc(26399)=0
  01 Jan 00:00:01 [26398] the queue is empty, quitting...
