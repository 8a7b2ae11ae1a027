// Русский отчёт станции. Шаблон в кодовой странице 866.
@FileName(report_ru.txt)@OpenFile()
CHRS: CP866 2
@Header()
 Статистика станции @StationName() (@NetworkAddress()) за @Date()
 
 Сессий всего    @Sessions(6,l): входящих @IncomingSessions(4,l), исходящих @OutgoingSessions(4,l), прерванных @AbortedSessions()
 Принято         @TotalBytesReceived(14,l) байт
 Отправлено      @TotalBytesSent(14,l) байт
 Загрузка линии  @AbsoluteStationLoad()%, эффективность @Efficiency()%
@If(@FailedSessionsPercent>0)
 Неудачных звонков @FailedSessionsPercent()%
@/If()
@TearLine(Сессии)
@SessionsListDetailBand()
 @Time(8,r) @Address(20,r) @Traffic(10,l) @Duration(8,l) @Status(вх,исх)
@/SessionsListDetailBand
@TearLine(Наблюдаемые станции)
@NotifyListBand()
 @Address(16,r)@Status()
@/NotifyListBand
@TearLine(Неделя)
@WeeklyOutcomeBand()
@TearLine(Исходящая почта)
@OutboundDynamicBand()
@TearLine()
@Signature()
@CloseFile()@PostStatistics(Статистика за день,#DefaultReportArea)
@Break()
Эта строка не пишется: @Break() закончил файл.
