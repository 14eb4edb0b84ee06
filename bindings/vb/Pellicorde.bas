Attribute VB_Name = "Pellicorde"
' Pellicorde.dll for VBA 7 (Office 2010 and later, 32-bit and 64-bit) and
' for VB6 and VBA 6. Import this module (File > Import File...) and put
' Pellicorde.dll of the host's bitness (win32 zip for 32-bit Office and VB6,
' win64 zip for 64-bit Office) beside the document or on the PATH.
'
' Only the four exports of Pellicorde.dll are declared: they use the
' standard Windows calling convention (stdcall). pcd.dll, the C interface,
' uses the C one (cdecl), which VB6 and 32-bit VBA cannot call.
'
' The exports, in ordinal order: Test (1), MakePDF417 (2), MakePDF417Ex (3),
' PrtPDF417 (4). Each argument is one machine word: Long for int, LongPtr
' (VB6: Long) for handles. Text goes ByVal As String: VB passes it as a
' zero-terminated ANSI string, so textLength 0 means "up to its end". Pass
' 0 for the reserved arguments. The bitmaps returned are GDI bitmaps that
' the caller deletes with DeleteObject.
Option Explicit

#If VBA7 Then
Public Declare PtrSafe Function Test Lib "Pellicorde.dll" (ByVal dc As LongPtr) As Long

Public Declare PtrSafe Function MakePDF417 Lib "Pellicorde.dll" ( _
    ByVal text As String, ByVal textLength As Long, ByVal rows As Long, ByVal columns As Long, _
    ByVal eccLevel As Long, ByVal reserved6 As Long, ByVal reserved7 As Long, _
    ByVal reserved8 As Long, ByVal reserved9 As Long, ByVal xDpi As Long, ByVal yDpi As Long, _
    ByVal reserved12 As Long, ByVal reserved13 As Long) As LongPtr

Public Declare PtrSafe Function MakePDF417Ex Lib "Pellicorde.dll" ( _
    ByVal calibrationFile As String, ByVal text As String, ByVal textLength As Long, _
    ByVal rows As Long, ByVal columns As Long, ByVal eccLevel As Long, ByVal reserved7 As Long, _
    ByVal reserved8 As Long, ByVal reserved9 As Long, ByVal reserved10 As Long, _
    ByVal xDpi As Long, ByVal yDpi As Long, ByVal reserved13 As Long, _
    ByVal reserved14 As Long) As LongPtr

Public Declare PtrSafe Function PrtPDF417 Lib "Pellicorde.dll" ( _
    ByVal hdc As LongPtr, ByVal x As Long, ByVal y As Long, ByVal calibrationFile As String, _
    ByVal text As String, ByVal textLength As Long, ByVal rows As Long, ByVal columns As Long, _
    ByVal eccLevel As Long, ByVal reserved10 As Long, ByVal reserved11 As Long, _
    ByVal reserved12 As Long, ByVal reserved13 As Long, ByVal xDpi As Long, ByVal yDpi As Long, _
    ByVal reserved16 As Long, ByVal reserved17 As Long) As Long
#Else
Public Declare Function Test Lib "Pellicorde.dll" (ByVal dc As Long) As Long

Public Declare Function MakePDF417 Lib "Pellicorde.dll" ( _
    ByVal text As String, ByVal textLength As Long, ByVal rows As Long, ByVal columns As Long, _
    ByVal eccLevel As Long, ByVal reserved6 As Long, ByVal reserved7 As Long, _
    ByVal reserved8 As Long, ByVal reserved9 As Long, ByVal xDpi As Long, ByVal yDpi As Long, _
    ByVal reserved12 As Long, ByVal reserved13 As Long) As Long

Public Declare Function MakePDF417Ex Lib "Pellicorde.dll" ( _
    ByVal calibrationFile As String, ByVal text As String, ByVal textLength As Long, _
    ByVal rows As Long, ByVal columns As Long, ByVal eccLevel As Long, ByVal reserved7 As Long, _
    ByVal reserved8 As Long, ByVal reserved9 As Long, ByVal reserved10 As Long, _
    ByVal xDpi As Long, ByVal yDpi As Long, ByVal reserved13 As Long, _
    ByVal reserved14 As Long) As Long

Public Declare Function PrtPDF417 Lib "Pellicorde.dll" ( _
    ByVal hdc As Long, ByVal x As Long, ByVal y As Long, ByVal calibrationFile As String, _
    ByVal text As String, ByVal textLength As Long, ByVal rows As Long, ByVal columns As Long, _
    ByVal eccLevel As Long, ByVal reserved10 As Long, ByVal reserved11 As Long, _
    ByVal reserved12 As Long, ByVal reserved13 As Long, ByVal xDpi As Long, ByVal yDpi As Long, _
    ByVal reserved16 As Long, ByVal reserved17 As Long) As Long
#End If
