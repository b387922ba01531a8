#!/usr/bin/env bash
# The package's copyright file is in Debian's machine-readable format, each
# paragraph read by dpkg's own parser, and holds LICENSE: its copyright line
# in Copyright and its text, all that follows that line, as the Expat licence.
# usage: deb_copyright.sh PACKAGE.deb|COPYRIGHT LICENSE
set -euo pipefail
deb=$(realpath "$1") licence=$(realpath "$2")

case $deb in
*.deb) dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/posneg/copyright ;;
*) cat "$deb" ;;
esac | perl -e '
use strict;
use warnings;
use Dpkg::Control::HashCore;

open(my $fh, "<", $ARGV[0]) or die "$ARGV[0]: $!\n";
my $licence = do { local $/; <$fh> };
$licence =~ /^Copyright (?:\([cC]\) )?([^\n]+)\n\n(.*?)\s*\z/ms or die "$ARGV[0]: no copyright line\n";
my ($copyright, $text) = ($1, $2);

my @paragraphs;
while (1) {
    my $paragraph = Dpkg::Control::HashCore->new();
    last unless $paragraph->parse(\*STDIN, "copyright");
    push @paragraphs, $paragraph;
}
my ($header, @files) = @paragraphs;
my @wrong;
push @wrong, "Format is not that of copyright-format 1.0"
    unless ($header->{Format} // "") eq "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/";
my ($all) = grep { ($_->{Files} // "") eq "*" } @files;
if (!$all) {
    push @wrong, "no paragraph for Files: *";
} else {
    push @wrong, "Copyright is \"$all->{Copyright}\", LICENSE has \"$copyright\""
        unless $all->{Copyright} eq $copyright;
    my ($name, $body) = split(/\n/, $all->{License}, 2);
    $body =~ s/^\.$//mg;
    push @wrong, "License is \"$name\", not Expat" unless $name eq "Expat";
    push @wrong, "the licence text is not that of LICENSE:\n$body" unless $body eq $text;
}
print "$_\n" foreach @wrong;
exit(@wrong ? 1 : 0);
' "$licence"
echo "copyright: Debian's format, with the copyright line and the text of $licence"
