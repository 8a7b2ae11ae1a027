// Planted problems, one of each kind that --check names.
@FileName(report_en.txt)@OpenFile()
@Header()
 Stations @TotalNode() of @TotalNodes()
@If(@TotalNodes>0)
 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
@Include(missing.tpl)
@Include(bands.tpl)
@CloseFile()@PostStatistics(Daily statistics,#DefaultReportArea)
