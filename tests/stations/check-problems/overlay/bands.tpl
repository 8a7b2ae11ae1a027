// Code page 866, with one line pasted from a UTF-8 editor.
 �ਢ�� (code page 866) and Привет (UTF-8)
@EmptyCallsBand()
 @Address(24,r) @EmptyCalls(3,l) empty call(s)
