" Vim syntax file
" Language: the Nirq installer's script language (setup.nqs)
"
" Installed into share/vim/vimfiles/syntax/ beside ftdetect/nqs.vim, which gives *.nqs files
" this file type. Words are compared with case, as the interpreter compares them; nqsFunction
" lists the installer's host functions (docs/language.md), which a test keeps equal to the
" installer's. A string runs from a quote to the next quote of the same kind and may span
" lines; "//" starts a comment only outside strings.

if exists("b:current_syntax")
  finish
endif

syn case match

syn keyword nqsControl if else while return
syn keyword nqsKeyword struct ret
syn keyword nqsType int string bool float void
syn keyword nqsConstant true false TRUE FALSE True False
syn keyword nqsFunction print length random Pause DEBUG Repaint rgb inttostr round floattostr
syn keyword nqsFunction replace InstallFile MD5 booltostr CreateForm ShellExecute SaveUninstallData
syn keyword nqsFunction createLink WriteRegistryString AddToUninstallData CreateImage
syn keyword nqsFunction CreateHyperlink SetPictureFromXML getStringFromXML getFileSizeFromXML
syn keyword nqsFunction CreateProgressBar SetListBoxArray getStartmenuItems CreateListBox CreateEdit
syn keyword nqsFunction CreateCheckbox SetColor SetPanelBorders CreateButton isChecked
syn keyword nqsFunction directoryExists extractFileDrive getProgramFilesDir getDesktopDir
syn keyword nqsFunction getStartmenuDir getListBoxCurrentItem ShowFolderDialog SetFontStyle
syn keyword nqsFunction CenterForm CreateLabel CreateRadiobutton SetWordWrap SetEnabled SetAlignment
syn keyword nqsFunction CreatePanel SetCaption SetURL getCaption getTokenNumber SetClickHandler
syn keyword nqsFunction SetDoubleClickHandler SetPosition SetSize SetParent ShowForm FreeControl
syn keyword nqsFunction AskYesNo CloseForm SetChecked SetProgress substr SetLinkIcon SetLinkTerminal
syn keyword nqsFunction getFreeDiskSpace ReadRegistryString fileExists SetLinkComment
syn keyword nqsFunction SetLinkCategories ExitInstaller

syn match nqsNumber "\<\d\+\>"
syn match nqsFloat "\<\d\+\.\d*\|\.\d\+\>"
syn match nqsOperator "[-+*/=<>!&|]"
syn region nqsString start=+'+ end=+'+
syn region nqsString start=+"+ end=+"+
syn match nqsComment "//.*$" contains=@Spell,nqsTodo
syn keyword nqsTodo contained TODO FIXME XXX

hi def link nqsControl Conditional
hi def link nqsKeyword Keyword
hi def link nqsType Type
hi def link nqsConstant Boolean
hi def link nqsFunction Function
hi def link nqsNumber Number
hi def link nqsFloat Float
hi def link nqsOperator Operator
hi def link nqsString String
hi def link nqsComment Comment
hi def link nqsTodo Todo

let b:current_syntax = "nqs"
