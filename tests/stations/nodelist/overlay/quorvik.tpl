// The example station's main template: the English report, then the Russian
// one from russian.tpl. Lines that begin with two slashes are comments.
@Define(@DayTraffic,@TotalBytesReceived+@TotalBytesSent,#AsSeparatedInteger)
@Define(@Sessions,@IncomingSessions+@OutgoingSessions,#AsInteger)
@Define(@AverageKBytes,@TotalBytesReceived+@TotalBytesSent/1000/@Sessions,#AsReal)
@Define(@ReportTitle,Daily statistics,#AsString)
@FileName(report_en.txt)@OpenFile()
CHRS: CP866 2
@Header()
 @ReportTitle() of @StationName() (@NetworkAddress()) for @Date()
 Sysop @SysOpName(), day @Day() of month @Month() of @Year(), weekday @DayOfWeek()
 
 Sessions       @Sessions(8,l)   incoming @IncomingSessions(4,l) (@IncomingSessionsPercent()%), outgoing @OutgoingSessions(4,l) (@OutgoingSessionsPercent()%)
 Aborted        @AbortedSessions(8,l)   failed calls @FailedSessionsPercent()%
 Stations       @TotalNodes(8,l)   days in the archive @TotalDays()
 Received       @TotalBytesReceived(14,l) bytes
 Sent           @TotalBytesSent(14,l) bytes
 Together       @DayTraffic(14,l) bytes, @AverageKBytes() kB a session
 Line load      @AbsoluteStationLoad(8,l)%  efficiency @Efficiency()%
 Money spent    @MoneySpent(8,l)   since the first of the month @MoneySpentFromBeginning()
@If(@TotalNodes>0)
 
 In the whole working time the station could have moved @MaxKBytes() kB
 in @MaxSessions() sessions of @MaxKBytesPerSession() kB with @MaxNodes() stations.
 The archive's average: @ArchiveMaxKBytes() kB, @ArchiveMaxSessions() sessions, @ArchiveMaxNodes() stations,
 load @ArchiveAbsoluteStationLoad()%, failed calls @ArchiveLostPercent()%;
 for a load of 70.7% the working time would change by @AverageWorkTimeChange() minutes.
@/If()
@TearLine(Sessions of the day)
 Time     Address              Speed    Received      Sent    CPS Duration
@SessionsListDetailBand()
 @Time(8,r) @Address(14,r) @SystemName(14,r) @SystemLocation(10,c) @Speed(6,l) @BytesReceived(9,l) @BytesSent(9,l) @CPS(6,l) @Duration(8,l) @Status(in,out)@Broken( - broken,)
@/SessionsListDetailBand
@TearLine(Empty calls)
@EmptyCallsBand()
 @Address(24,r) @EmptyCalls(3,l) empty call(s)
@/EmptyCallsBand
@TearLine(Watched stations)
@NotifyListBand()
 @Address(16,r) @NoSessions(heard,silent) @InSessions(in,--) @OutSessions(out,---) @Busy(8,l) @SystemSysop()
@/NotifyListBand
@TearLine(Busy graph)
@BusyGraphBand()
 
@TearLine(The week)
 @TotalWeeklySessions() sessions, received @TotalWeeklyBytesReceived() and sent @TotalWeeklyBytesSent() bytes, @TotalWeeklyTraffic() together
@WeeklyOutcomeBand()
@TearLine(Outbound)
 Outbound @OutboundSize() bytes, the day before @PriorOutboundSize() bytes, change @OutboundDynamic()%
@OutboundDynamicBand()
@TearLine(Disks)
@DiskSpaceInformationBand()
@If(@StationName=Quorvik Example Station,#AsString)
 This report was made by @ProgramName() @ProgramVersion() (@DesignersE-Mail()).
@/If()
@TearLine()
@Signature()
@CloseFile()@PostStatistics(Daily statistics,#DefaultReportArea)
@ExecuteProgram(#COMSPEC,/C cp report_en.txt report_en.bak)
@Delay(50)
@EraseFile()
@Include(russian.tpl)
@Write(2 reports )
This line is never reached: @Write ended the template.
