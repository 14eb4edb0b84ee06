Attribute VB_Name = "PellicordeSample"
' Makes a PDF417 symbol with MakePDF417 and saves the bitmap as a BMP file:
' the returned DIB section's own pixels (16 bits, 5-5-5, bottom-up) behind
' a file header. Needs the Pellicorde module; run SaveBarcode from the
' Immediate window, e.g. SaveBarcode "PDF417", "C:\Temp\pdf417.bmp".
Option Explicit

Private Type BITMAP
    bmType As Long
    bmWidth As Long
    bmHeight As Long
    bmWidthBytes As Long
    bmPlanes As Integer
    bmBitsPixel As Integer
#If VBA7 Then
    bmBits As LongPtr
#Else
    bmBits As Long
#End If
End Type

#If VBA7 Then
Private Declare PtrSafe Function GetObjectA Lib "gdi32" (ByVal hObject As LongPtr, _
    ByVal nCount As Long, ByRef lpObject As Any) As Long
Private Declare PtrSafe Function DeleteObject Lib "gdi32" (ByVal hObject As LongPtr) As Long
Private Declare PtrSafe Sub CopyMemory Lib "kernel32" Alias "RtlMoveMemory" ( _
    ByRef destination As Any, ByVal source As LongPtr, ByVal length As LongPtr)
#Else
Private Declare Function GetObjectA Lib "gdi32" (ByVal hObject As Long, _
    ByVal nCount As Long, ByRef lpObject As Any) As Long
Private Declare Function DeleteObject Lib "gdi32" (ByVal hObject As Long) As Long
Private Declare Sub CopyMemory Lib "kernel32" Alias "RtlMoveMemory" ( _
    ByRef destination As Any, ByVal source As Long, ByVal length As Long)
#End If

' Returns False when the text is rejected (more than 5420 bytes, or data
' that does not fit a symbol).
Public Function SaveBarcode(ByVal text As String, ByVal fileName As String) As Boolean
#If VBA7 Then
    Dim bmp As LongPtr
#Else
    Dim bmp As Long
#End If
    Dim info As BITMAP
    Dim pixels() As Byte
    Dim size As Long
    Dim file As Integer

    bmp = MakePDF417(text, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
    If bmp = 0 Then Exit Function
    GetObjectA bmp, LenB(info), info
    size = info.bmWidthBytes * info.bmHeight
    ReDim pixels(0 To size - 1)
    CopyMemory pixels(0), info.bmBits, size

    If Dir(fileName) <> "" Then Kill fileName   ' Open For Binary keeps old bytes
    file = FreeFile
    Open fileName For Binary Access Write As #file
    Put #file, , CInt(&H4D42)               ' "BM"
    Put #file, , CLng(14 + 40 + size)       ' file size
    Put #file, , CLng(0)
    Put #file, , CLng(14 + 40)              ' offset of the pixels
    Put #file, , CLng(40)                   ' BITMAPINFOHEADER
    Put #file, , info.bmWidth
    Put #file, , info.bmHeight              ' positive: bottom-up, as the DIB section
    Put #file, , CInt(1)
    Put #file, , CInt(16)                   ' 5-5-5
    Put #file, , CLng(0)                    ' BI_RGB
    Put #file, , size
    Put #file, , CLng(2835)
    Put #file, , CLng(2835)
    Put #file, , CLng(0)
    Put #file, , CLng(0)
    Put #file, , pixels
    Close #file
    DeleteObject bmp                        ' the caller owns the bitmap
    SaveBarcode = True
End Function
