 ================================================================
  @StationName, @NetworkAddress
  Sysop: @SysOpName     Report of @Date, prices in €
 ================================================================

