object Form1: TForm1
  Left = 123
  Bottom = 1
  ClientWidth = 830
  ClientHeight = 414
  BorderStyle = bsDialog
  Caption = 'larkspur equalizer'
  Icon = ':/icons/larkspur-eq.png'
  OnCreate = Form1OnCreate
  object GroupBox1: TGroupBox
    Left = 4
    Bottom = 232
    Width = 821
    Height = 180
    TabOrder = 0
    Caption = 'Left Channel'
    object eq_l_1: TTrackBar
      Left = 8
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 0
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_2: TTrackBar
      Left = 32
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 1
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_3: TTrackBar
      Left = 56
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 2
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_4: TTrackBar
      Left = 80
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 3
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_5: TTrackBar
      Left = 104
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 4
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_6: TTrackBar
      Left = 128
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 5
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_7: TTrackBar
      Left = 152
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 6
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_8: TTrackBar
      Left = 176
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 7
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_9: TTrackBar
      Left = 200
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 8
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_10: TTrackBar
      Left = 224
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 9
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_11: TTrackBar
      Left = 248
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 10
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_12: TTrackBar
      Left = 272
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 11
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_13: TTrackBar
      Left = 296
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 12
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_14: TTrackBar
      Left = 320
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 13
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_15: TTrackBar
      Left = 344
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 14
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_16: TTrackBar
      Left = 368
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 15
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_17: TTrackBar
      Left = 392
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 16
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_18: TTrackBar
      Left = 416
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 17
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_19: TTrackBar
      Left = 440
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 18
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_20: TTrackBar
      Left = 464
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 19
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_21: TTrackBar
      Left = 488
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 20
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_22: TTrackBar
      Left = 512
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 21
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_23: TTrackBar
      Left = 536
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 22
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_24: TTrackBar
      Left = 560
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 23
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_25: TTrackBar
      Left = 584
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 24
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_26: TTrackBar
      Left = 608
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 25
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_27: TTrackBar
      Left = 632
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 26
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_28: TTrackBar
      Left = 656
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 27
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_29: TTrackBar
      Left = 680
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 28
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_30: TTrackBar
      Left = 704
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 29
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_31: TTrackBar
      Left = 728
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 30
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_l_32: TTrackBar
      Left = 752
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 31
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object mute_l_1: TCheckBox
      Left = 12
      Bottom = 144
      Width = 17
      TabOrder = 32
    end
    object mute_l_2: TCheckBox
      Left = 36
      Bottom = 144
      Width = 17
      TabOrder = 33
    end
    object mute_l_3: TCheckBox
      Left = 60
      Bottom = 144
      Width = 17
      TabOrder = 34
    end
    object mute_l_4: TCheckBox
      Left = 84
      Bottom = 144
      Width = 17
      TabOrder = 35
    end
    object mute_l_5: TCheckBox
      Left = 108
      Bottom = 144
      Width = 17
      TabOrder = 36
    end
    object mute_l_6: TCheckBox
      Left = 132
      Bottom = 144
      Width = 17
      TabOrder = 37
    end
    object mute_l_7: TCheckBox
      Left = 156
      Bottom = 144
      Width = 17
      TabOrder = 38
    end
    object mute_l_8: TCheckBox
      Left = 180
      Bottom = 144
      Width = 17
      TabOrder = 39
    end
    object mute_l_9: TCheckBox
      Left = 204
      Bottom = 144
      Width = 17
      TabOrder = 40
    end
    object mute_l_10: TCheckBox
      Left = 228
      Bottom = 144
      Width = 17
      TabOrder = 41
    end
    object mute_l_11: TCheckBox
      Left = 252
      Bottom = 144
      Width = 17
      TabOrder = 42
    end
    object mute_l_12: TCheckBox
      Left = 276
      Bottom = 144
      Width = 17
      TabOrder = 43
    end
    object mute_l_13: TCheckBox
      Left = 300
      Bottom = 144
      Width = 17
      TabOrder = 44
    end
    object mute_l_14: TCheckBox
      Left = 324
      Bottom = 144
      Width = 17
      TabOrder = 45
    end
    object mute_l_15: TCheckBox
      Left = 348
      Bottom = 144
      Width = 17
      TabOrder = 46
    end
    object mute_l_16: TCheckBox
      Left = 372
      Bottom = 144
      Width = 17
      TabOrder = 47
    end
    object mute_l_17: TCheckBox
      Left = 396
      Bottom = 144
      Width = 17
      TabOrder = 48
    end
    object mute_l_18: TCheckBox
      Left = 420
      Bottom = 144
      Width = 17
      TabOrder = 49
    end
    object mute_l_19: TCheckBox
      Left = 444
      Bottom = 144
      Width = 17
      TabOrder = 50
    end
    object mute_l_20: TCheckBox
      Left = 468
      Bottom = 144
      Width = 17
      TabOrder = 51
    end
    object mute_l_21: TCheckBox
      Left = 492
      Bottom = 144
      Width = 17
      TabOrder = 52
    end
    object mute_l_22: TCheckBox
      Left = 516
      Bottom = 144
      Width = 17
      TabOrder = 53
    end
    object mute_l_23: TCheckBox
      Left = 540
      Bottom = 144
      Width = 17
      TabOrder = 54
    end
    object mute_l_24: TCheckBox
      Left = 564
      Bottom = 144
      Width = 17
      TabOrder = 55
    end
    object mute_l_25: TCheckBox
      Left = 588
      Bottom = 144
      Width = 17
      TabOrder = 56
    end
    object mute_l_26: TCheckBox
      Left = 612
      Bottom = 144
      Width = 17
      TabOrder = 57
    end
    object mute_l_27: TCheckBox
      Left = 636
      Bottom = 144
      Width = 17
      TabOrder = 58
    end
    object mute_l_28: TCheckBox
      Left = 660
      Bottom = 144
      Width = 17
      TabOrder = 59
    end
    object mute_l_29: TCheckBox
      Left = 684
      Bottom = 144
      Width = 17
      TabOrder = 60
    end
    object mute_l_30: TCheckBox
      Left = 708
      Bottom = 144
      Width = 17
      TabOrder = 61
    end
    object mute_l_31: TCheckBox
      Left = 732
      Bottom = 144
      Width = 17
      TabOrder = 62
    end
    object mute_l_32: TCheckBox
      Left = 756
      Bottom = 144
      Width = 17
      TabOrder = 63
    end
    object Label1: TLabel
      Left = 780
      Bottom = 124
      Width = 37
      Caption = '+12 dB'
      Font.Name = 'WarpSans'
      Font.Size = 9
    end
    object Label2: TLabel
      Left = 780
      Bottom = 72
      Width = 37
      Caption = '0 dB'
      Font.Name = 'WarpSans'
      Font.Size = 9
    end
    object Label3: TLabel
      Left = 780
      Bottom = 20
      Width = 37
      Caption = '-12 dB'
      Font.Name = 'WarpSans'
      Font.Size = 9
    end
    object Label4: TLabel
      Left = 784
      Bottom = 148
      Width = 29
      Height = 16
      Caption = 'Mute'
      Font.Name = 'WarpSans'
      Font.Size = 9
    end
  end
  object CBLock: TCheckBox
    Left = 8
    Bottom = 12
    TabOrder = 1
    Caption = 'Lock right/left'
    Checked = True
  end
  object BSave: TButton
    Left = 740
    Bottom = 8
    TabOrder = 2
    Caption = 'Save'
    OnClick = BSaveOnClick
  end
  object BLoad: TButton
    Left = 652
    Bottom = 8
    TabOrder = 3
    Caption = 'Load'
    OnClick = BLoadOnClick
  end
  object BReset: TButton
    Left = 520
    Bottom = 8
    TabOrder = 4
    Caption = 'Reset'
    OnClick = BResetOnClick
  end
  object GroupBox2: TGroupBox
    Left = 4
    Bottom = 48
    Width = 821
    Height = 180
    TabOrder = 5
    Caption = 'Right Channel'
    object eq_r_1: TTrackBar
      Left = 8
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 0
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_2: TTrackBar
      Left = 32
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 3
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_3: TTrackBar
      Left = 56
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 4
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_4: TTrackBar
      Left = 80
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 35
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_5: TTrackBar
      Left = 104
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 36
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_6: TTrackBar
      Left = 128
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 37
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_7: TTrackBar
      Left = 152
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 38
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_8: TTrackBar
      Left = 176
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 39
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_9: TTrackBar
      Left = 200
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 40
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_10: TTrackBar
      Left = 224
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 41
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_11: TTrackBar
      Left = 248
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 42
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_12: TTrackBar
      Left = 272
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 43
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_13: TTrackBar
      Left = 296
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 44
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_14: TTrackBar
      Left = 320
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 45
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_15: TTrackBar
      Left = 344
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 46
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_16: TTrackBar
      Left = 368
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 47
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_17: TTrackBar
      Left = 392
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 48
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_18: TTrackBar
      Left = 416
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 49
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_19: TTrackBar
      Left = 440
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 50
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_20: TTrackBar
      Left = 464
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 51
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_21: TTrackBar
      Left = 488
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 52
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_22: TTrackBar
      Left = 512
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 53
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_23: TTrackBar
      Left = 536
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 54
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_24: TTrackBar
      Left = 560
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 55
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_25: TTrackBar
      Left = 584
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 56
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_26: TTrackBar
      Left = 608
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 57
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_27: TTrackBar
      Left = 632
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 58
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_28: TTrackBar
      Left = 656
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 59
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_29: TTrackBar
      Left = 680
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 60
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_30: TTrackBar
      Left = 704
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 61
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_31: TTrackBar
      Left = 728
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 62
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object eq_r_32: TTrackBar
      Left = 752
      Bottom = 24
      Width = 21
      Height = 120
      TabOrder = 63
      Orientation = trVertical
      Min = -12
      Max = 12
    end
    object mute_r_1: TCheckBox
      Left = 12
      Bottom = 144
      Width = 17
      TabOrder = 1
    end
    object mute_r_2: TCheckBox
      Left = 36
      Bottom = 144
      Width = 17
      TabOrder = 2
    end
    object mute_r_3: TCheckBox
      Left = 60
      Bottom = 144
      Width = 17
      TabOrder = 5
    end
    object mute_r_4: TCheckBox
      Left = 84
      Bottom = 144
      Width = 17
      TabOrder = 6
    end
    object mute_r_5: TCheckBox
      Left = 108
      Bottom = 144
      Width = 17
      TabOrder = 7
    end
    object mute_r_6: TCheckBox
      Left = 132
      Bottom = 144
      Width = 17
      TabOrder = 8
    end
    object mute_r_7: TCheckBox
      Left = 156
      Bottom = 144
      Width = 17
      TabOrder = 9
    end
    object mute_r_8: TCheckBox
      Left = 180
      Bottom = 144
      Width = 17
      TabOrder = 10
    end
    object mute_r_9: TCheckBox
      Left = 204
      Bottom = 144
      Width = 17
      TabOrder = 11
    end
    object mute_r_10: TCheckBox
      Left = 228
      Bottom = 144
      Width = 17
      TabOrder = 12
    end
    object mute_r_11: TCheckBox
      Left = 252
      Bottom = 144
      Width = 17
      TabOrder = 13
    end
    object mute_r_12: TCheckBox
      Left = 276
      Bottom = 144
      Width = 17
      TabOrder = 14
    end
    object mute_r_13: TCheckBox
      Left = 300
      Bottom = 144
      Width = 17
      TabOrder = 15
    end
    object mute_r_14: TCheckBox
      Left = 324
      Bottom = 144
      Width = 17
      TabOrder = 16
    end
    object mute_r_15: TCheckBox
      Left = 348
      Bottom = 144
      Width = 17
      TabOrder = 17
    end
    object mute_r_16: TCheckBox
      Left = 372
      Bottom = 144
      Width = 17
      TabOrder = 18
    end
    object mute_r_17: TCheckBox
      Left = 396
      Bottom = 144
      Width = 17
      TabOrder = 19
    end
    object mute_r_18: TCheckBox
      Left = 420
      Bottom = 144
      Width = 17
      TabOrder = 20
    end
    object mute_r_19: TCheckBox
      Left = 444
      Bottom = 144
      Width = 17
      TabOrder = 21
    end
    object mute_r_20: TCheckBox
      Left = 468
      Bottom = 144
      Width = 17
      TabOrder = 22
    end
    object mute_r_21: TCheckBox
      Left = 492
      Bottom = 144
      Width = 17
      TabOrder = 23
    end
    object mute_r_22: TCheckBox
      Left = 516
      Bottom = 144
      Width = 17
      TabOrder = 24
    end
    object mute_r_23: TCheckBox
      Left = 540
      Bottom = 144
      Width = 17
      TabOrder = 25
    end
    object mute_r_24: TCheckBox
      Left = 564
      Bottom = 144
      Width = 17
      TabOrder = 26
    end
    object mute_r_25: TCheckBox
      Left = 588
      Bottom = 144
      Width = 17
      TabOrder = 27
    end
    object mute_r_26: TCheckBox
      Left = 612
      Bottom = 144
      Width = 17
      TabOrder = 28
    end
    object mute_r_27: TCheckBox
      Left = 636
      Bottom = 144
      Width = 17
      TabOrder = 29
    end
    object mute_r_28: TCheckBox
      Left = 660
      Bottom = 144
      Width = 17
      TabOrder = 30
    end
    object mute_r_29: TCheckBox
      Left = 684
      Bottom = 144
      Width = 17
      TabOrder = 31
    end
    object mute_r_30: TCheckBox
      Left = 708
      Bottom = 144
      Width = 17
      TabOrder = 32
    end
    object mute_r_31: TCheckBox
      Left = 732
      Bottom = 144
      Width = 17
      TabOrder = 33
    end
    object mute_r_32: TCheckBox
      Left = 756
      Bottom = 144
      Width = 17
      TabOrder = 34
    end
    object Label5: TLabel
      Left = 780
      Bottom = 124
      Width = 37
      Caption = '+12 dB'
      Font.Name = 'WarpSans'
      Font.Size = 9
    end
    object Label6: TLabel
      Left = 780
      Bottom = 72
      Width = 37
      Caption = '0 dB'
      Font.Name = 'WarpSans'
      Font.Size = 9
    end
    object Label7: TLabel
      Left = 780
      Bottom = 20
      Width = 37
      Caption = '-12 dB'
      Font.Name = 'WarpSans'
      Font.Size = 9
    end
    object Label8: TLabel
      Left = 784
      Bottom = 148
      Width = 29
      Height = 16
      Caption = 'Mute'
      Font.Name = 'WarpSans'
      Font.Size = 9
    end
  end
  object SystemOpenDialog1: TSystemOpenDialog
    Filter = 'DAT|*.dat|All|*'
  end
end
