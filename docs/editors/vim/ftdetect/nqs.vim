" Scripts of the Nirq installer (setup.nqs) have the file type nqs (syntax/nqs.vim).
autocmd BufRead,BufNewFile *.nqs setfiletype nqs
