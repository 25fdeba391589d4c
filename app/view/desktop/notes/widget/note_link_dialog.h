#pragma once
// The rich-text editor's link dialog: the text (filled with the selection) and the address,
// then "确定" links the selection or inserts the text linked; "取消" or a click outside
// changes nothing. An empty address takes the link away.

class RichTextEdit;

void showNoteLinkDialog(RichTextEdit* editor);
